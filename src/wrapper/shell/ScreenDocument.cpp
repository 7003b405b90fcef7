/*
 * Turns an XML screen description into a tree of display objects and steps the finished clip
 * through its frames. Loading by path or by orientation ends in the parser, which builds the whole
 * part tree first and then reads the frame table. Frames refer to parts by name only, and the
 * names are looked up when a frame is entered, so a name without a part is passed over silently. A
 * structural error discards the whole document and reports one reason, while a picture that can't
 * be loaded is only logged.
 */
#include "wrapper/shell/ScreenDocument.hpp"

#include "runtime/Fonts.hpp"
#include "runtime/PictureFile.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextLayout.hpp"
#include "wrapper/platform/WrapperFonts.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/promo/PromoFiles.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

namespace wr {

namespace {

// Depth first, each child tested before its own descendants; the container itself is not tested.
// With duplicate names the first in that order wins: for children A (holding "x") and then "x",
// the one inside A is returned.
rt::DisplayObject* findIn(const rt::DisplayObjectContainer& c, const std::string& name) {
    for (const auto& child : c.children()) {
        if (child->name() == name) return child.get();
        if (auto* sub = dynamic_cast<rt::DisplayObjectContainer*>(child.get())) {
            if (auto* hit = findIn(*sub, name)) return hit;
        }
    }
    return nullptr;
}

// A missing attribute or a non-finite value gives `def`; other values are clamped to both sides of
// `limit`. With limit 8192, "9000" becomes 8192 and "-5" stays -5. Text that is no number reads as
// 0, not as `def`.
float number(const pugi::xml_node& n, const char* attr, float def, float limit = 100000.0F) {
    const pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    const float v = a.as_float(def);
    if (!std::isfinite(v)) return def;
    return std::fmax(-limit, std::fmin(limit, v));
}

// A picture name inside the document's folder: no climbing, no absolute
// path, no control characters.
bool acceptablePictureName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.find("..") != std::string::npos) return false;
    // The colon test also rejects drive-letter paths such as "C:x.png", which have no leading
    // slash. The empty name has to be ruled out before front() is called.
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos) return false;
    // Compared as unsigned char, so the bytes of UTF-8 letters (0x80 and up) aren't taken for
    // negative values and refused as control characters.
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '\\') return false;
    return true;
}

// Reads hex with or without "#" and keeps the low 24 bits: "#FFAA00" gives 0xFFAA00 and "80FF0000"
// gives 0xFF0000. Text that doesn't start with a hex number makes stoul throw and ends as black.
std::uint32_t colour(const pugi::xml_node& n) {
    std::string t = n.attribute("color").as_string("000000");
    if (!t.empty() && t[0] == '#') t.erase(0, 1);
    try {
        return static_cast<std::uint32_t>(std::stoul(t, nullptr, 16)) & 0xFFFFFFu;
    } catch (const std::exception&) {
        return 0;
    }
}

// State for building one document. `nodes` counts parts over the whole tree, not per level, so a
// fresh Builder is needed for each document. A null from build() makes every level above it give
// up, leaving the reason in `error`.
struct Builder {
    std::filesystem::path pictureDir;
    int nodes = 0;
    std::string error;

    std::unique_ptr<rt::DisplayObject> build(const pugi::xml_node& n, int depth) {
        if (++nodes > ScreenDocument::kMaxNodes) {
            error = "more than " + std::to_string(ScreenDocument::kMaxNodes) + " parts";
            return nullptr;
        }
        // The root passes depth 0, so its direct parts are at depth 1. The limit also bounds the
        // recursion here and in the later searches by name.
        if (depth > ScreenDocument::kMaxDepth) {
            error = "parts nested deeper than " + std::to_string(ScreenDocument::kMaxDepth);
            return nullptr;
        }
        const std::string kind = n.name();
        std::unique_ptr<rt::DisplayObject> obj;
        // Both kinds become a plain sprite; a button reacts to clicks only once a listener is
        // attached to it.
        if (kind == "clip" || kind == "button") {
            auto c = std::make_unique<rt::Sprite>();
            if (!addChildren(*c, n, depth)) return nullptr;
            obj = std::move(c);
        } else if (kind == "text") {
            const std::string font = n.attribute("font").as_string(FONT_COOPER_BLACK);
            const bool bold = std::strcmp(n.attribute("bold").as_string(), "true") == 0;
            auto t = std::make_unique<rt::TextField>(number(n, "width", 200, 8192), number(n, "height", 40, 8192),
                                                     n.child_value(), rt::Fonts::path(font, bold),
                                                     number(n, "size", 24, 400), colour(n), bold);
            t->setHAlign(rt::parseHAlign(n.attribute("align").as_string("center")));
            t->setVAlign(rt::VAlign::Center);
            t->setWordWrap(true);
            t->setAutoScale(true);
            if (std::strcmp(n.attribute("input").as_string(), "true") == 0) {
                t->setEditable(true);
                t->setMaxChars(static_cast<std::size_t>(number(n, "maxChars", 0, 1000)));
            }
            obj = std::move(t);
        } else if (kind == "picture") {
            obj = std::make_unique<OverlayPicture>(picture(n.attribute("src").as_string()));
        } else {
            error = "unknown part kind <" + kind + ">";
            return nullptr;
        }
        obj->setName(n.attribute("name").as_string());
        obj->setPosition(number(n, "x", 0), number(n, "y", 0));
        // Only the exact text "false" hides a part, whereas `bold` and `input` need the exact text
        // "true" to take effect.
        obj->setVisible(std::strcmp(n.attribute("visible").as_string("true"), "false") != 0);
        return obj;
    }

    bool addChildren(rt::DisplayObjectContainer& parent, const pugi::xml_node& n, int depth) {
        for (const pugi::xml_node& c : n.children()) {
            // Comments and loose text between elements are skipped. "frames" is a table rather
            // than a part, so it must not reach build(), which would reject it as an unknown kind.
            if (c.type() != pugi::node_element || std::strcmp(c.name(), "frames") == 0) continue;
            auto child = build(c, depth + 1);
            if (!child) return false;
            parent.addChild(std::move(child));
        }
        return true;
    }

    // A null result doesn't stop the build: the part is still created, with its name and position,
    // so frames and searches can find it.
    rt::SurfacePtr picture(const std::string& src) {
        if (!acceptablePictureName(src)) {
            textDebug("Screen picture refused: " + src);
            return nullptr;
        }
        std::string why;
        SDL_Surface* s = rt::loadPictureFile((pictureDir / src).string(), why);
        if (!s) {
            textDebug("Screen picture " + src + " not loaded: " + why);
            return nullptr;
        }
        return rt::SurfacePtr(s);
    }
};

}  // namespace

// Goes down only into the first child of each container, and visits that child's contents before
// the child itself. For a root holding A (a1, a2) and B (b1), the order is a1, a2, A, B, and b1 is
// not visited. Indices are read live, so a visitor that removes the current child makes the next
// sibling be skipped.
void visitFirstChildChain(rt::DisplayObjectContainer& container,
                          const std::function<void(rt::DisplayObject& child)>& visit) {
    for (int i = 0; i < container.numChildren(); ++i) {
        rt::DisplayObject* child = container.getChildAt(i);
        if (!child) continue;
        if (i == 0) {
            if (auto* sub = dynamic_cast<rt::DisplayObjectContainer*>(child)) visitFirstChildChain(*sub, visit);
        }
        visit(*child);
    }
}

rt::DisplayObject* ScreenClip::findPart(const std::string& name) const { return findIn(*this, name); }

// Frame numbers start at 1, and a number out of range changes nothing. Parts named in neither list
// keep the visibility they had, so the result can depend on the frames shown before. Hiding runs
// last, so a part in both lists ends up hidden.
void ScreenClip::gotoAndStop(int frame) {
    if (frame < 1 || frame > totalFrames()) return;
    m_current = frame;
    const ScreenFrame& f = m_frames[static_cast<std::size_t>(frame - 1)];
    for (const std::string& name : f.show)
        if (auto* p = findPart(name)) p->setVisible(true);
    for (const std::string& name : f.hide)
        if (auto* p = findPart(name)) p->setVisible(false);
    for (const auto& [button, target] : f.gotos) {
        // Keyed by frame and button so that coming back to a frame doesn't add a second listener.
        // If a frame lists the same button twice, the first target counts. A button that isn't
        // found is not marked, so it is tried again on the next entry.
        auto key = std::make_pair(frame, button);
        if (m_attached.count(key)) continue;
        rt::DisplayObject* b = findPart(button);
        if (!b) continue;
        m_attached[key] = true;
        // A plain copy, because a C++17 lambda can't portably capture a structured binding.
        const int to = target;
        addClickListener(*b, [this, to](rt::Event&) { gotoAndStop(to); }, this);
    }
}

std::unique_ptr<ScreenClip> ScreenDocument::load(const std::filesystem::path& file, std::string* error) {
    std::string why;
    const auto text = readDataFile(file, kMaxFileBytes, &why);
    if (!text) {
        if (error) *error = why;
        return nullptr;
    }
    // Pictures are looked up in the folder of the document itself.
    return parse(*text, file.parent_path(), error);
}

std::unique_ptr<ScreenClip> ScreenDocument::loadOriented(const std::filesystem::path& dataDir,
                                                         const std::string& baseName, const std::string& orientation,
                                                         std::string* fileName, std::string* error) {
    // Anything but "landscape", the empty string included, selects the portrait file:
    // "combopicker" with "landscape" gives "combopicker-l.xml". The name is handed out before any
    // check, so a caller can report it on failure too.
    const std::string name = baseName + (orientation == "landscape" ? "-l" : "-p") + ".xml";
    if (fileName) *fileName = name;
    const auto file = packagedDataFile(dataDir, name);
    if (!file) {
        if (error) *error = "name refused";
        return nullptr;
    }
    return load(*file, error);
}

std::unique_ptr<ScreenClip> ScreenDocument::parse(const std::string& text, const std::filesystem::path& pictureDir,
                                                  std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<ScreenClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    pugi::xml_document doc;
    // No entity expansion beyond XML's own; pugixml never fetches anything.
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) return fail(std::string("broken screen document: ") + r.description());
    const pugi::xml_node root = doc.child("screen");
    if (!root) return fail("no <screen> element");

    auto clip = std::make_unique<ScreenClip>();
    clip->setName(root.attribute("name").as_string());
    clip->m_designWidth = number(root, "width", 0, 16384);
    clip->m_designHeight = number(root, "height", 0, 16384);
    Builder b;
    b.pictureDir = pictureDir;
    // Part names aren't checked for uniqueness, nor are the frame lists below checked against
    // them.
    if (!b.addChildren(*clip, root, 0)) return fail(b.error);

    for (const pugi::xml_node& f : root.child("frames").children("frame")) {
        if (clip->totalFrames() >= kMaxFrames) return fail("more than " + std::to_string(kMaxFrames) + " frames");
        ScreenFrame frame;
        for (const pugi::xml_node& s : f.children("show")) frame.show.emplace_back(s.attribute("part").as_string());
        for (const pugi::xml_node& s : f.children("hide")) frame.hide.emplace_back(s.attribute("part").as_string());
        // A missing target reads as 0, which gotoAndStop ignores, so such a button does nothing
        // when clicked.
        for (const pugi::xml_node& g : f.children("goto"))
            frame.gotos.emplace_back(g.attribute("button").as_string(), g.attribute("frame").as_int(0));
        // Document order gives the numbering: the first <frame> element is frame 1. No frame is
        // entered here, so its lists and buttons take effect only with a gotoAndStop call.
        clip->m_frames.push_back(std::move(frame));
    }
    return clip;
}

}  // namespace wr
