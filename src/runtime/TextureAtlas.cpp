/*
 * Turns a TextureAtlas XML description into named regions of one sheet texture. The constructor
 * and both factories lead to parse(), which walks the SubTexture elements, lets readEntry() check
 * each and stores a Texture for every accepted name. extents() and regions() run the same reader
 * quietly and without a texture, so they judge entries by the same rules. An unusable entry is
 * skipped on its own and the rest still load. Lookups go by exact name or by prefix, which relies
 * on m_regions being sorted by name.
 */
#include "runtime/TextureAtlas.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace rt {

namespace {

// Finds the first element of a document, passing over declarations and comments. Any other node
// comes back unchanged, so calling this on an already resolved root does no harm. A document
// without elements gives an empty node, whose name is "".
pugi::xml_node atlasRoot(const pugi::xml_node& node) {
    if (node.type() != pugi::node_document) return node;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole-pixel attribute value. Tools sometimes write "12.0"; fractions are
// rounded to the nearest pixel.
std::optional<int> parsePixels(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12px" is refused. from_chars also reads "inf" and
    // "nan", which the finite check turns away.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Keeps the cast to int in range and leaves room for adding two values later.
    if (std::fabs(value) > 1e7) return std::nullopt;
    // Halves round away from zero: "12.5" gives 13 and "-0.5" gives -1.
    return static_cast<int>(std::lround(value));
}

// Reads `attr` of `node`: nullopt when present but unusable; `fallback` when absent.
struct Attr {
    bool ok = true;
    int value = 0;
};
Attr readOptional(const pugi::xml_node& node, const char* attr, int fallback) {
    pugi::xml_attribute a = node.attribute(attr);
    // Only a missing attribute uses the fallback; one that is present but empty counts as
    // unusable.
    if (!a) return {true, fallback};
    auto v = parsePixels(a.value());
    if (!v) return {false, 0};
    return {true, *v};
}

// A missing attribute reads as an empty string and so as false, like every spelling not listed
// here.
bool parseBool(const pugi::xml_node& node, const char* attr) {
    std::string_view v = trimmed(node.attribute(attr).value());
    return v == "true" || v == "1" || v == "TRUE" || v == "True";
}

}  // namespace

TextureAtlas::TextureAtlas(TexturePtr texture, const pugi::xml_node& root, std::string source)
    : m_texture(std::move(texture)), m_source(std::move(source)) {
    parse(root, false);
}

TextureAtlas TextureAtlas::fromString(TexturePtr texture, std::string_view xmlText, std::string source) {
    TextureAtlas atlas(std::move(texture), std::move(source));
    pugi::xml_document doc;
    // pugixml parses its own copy of the buffer, and parse() copies the names it keeps, so neither
    // the text nor the document has to outlive this call.
    pugi::xml_parse_result res = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!res) {
        log("Texture atlas " + atlas.m_source + " is not valid XML (" + res.description() + " at offset " +
            std::to_string(res.offset) + "); it stays empty");
        return atlas;
    }
    atlas.parse(doc, false);
    return atlas;
}

TextureAtlas TextureAtlas::withPlaceholder(TexturePtr placeholder, const pugi::xml_node& root, std::string source) {
    // Every named entry will show the whole placeholder; positions and sizes are not read, so
    // entries with bad numbers still get a picture.
    TextureAtlas atlas(std::move(placeholder), std::move(source));
    atlas.parse(root, true);
    return atlas;
}

bool TextureAtlas::isAtlasXml(const pugi::xml_node& node) {
    return std::string_view(atlasRoot(node).name()) == "TextureAtlas";
}

std::string TextureAtlas::imagePath(const pugi::xml_node& node) {
    return atlasRoot(node).attribute("imagePath").value();
}

namespace {

// One sub-texture as the reader accepts it.
struct Entry {
    std::string name;
    SDL_Rect region{0, 0, 0, 0};
    SDL_Rect frame{0, 0, 0, 0};
    bool rotated = false;
};

// Reads the sub-texture `sub` (number `index` in the file). With a sheet
// size (`sheetW` > 0) the region must be a non-empty part of that sheet;
// without one only the numbers are checked. Nullopt, and one log line, for an
// entry that cannot be used (none when `quiet`).
std::optional<Entry> readEntry(const pugi::xml_node& sub, int index, const std::string& source, int sheetW,
                               int sheetH, bool nameOnly, bool quiet = false) {
    // Hides the namespace's log() so that the messages below need not test `quiet`; the rt::
    // prefix reaches the real function.
    auto log = [quiet](const std::string& line) {
        if (!quiet) rt::log(line);
    };
    Entry e;
    e.name = sub.attribute("name").value();
    const std::string where = "Texture atlas " + source + ": SubTexture #" + std::to_string(index) +
                              (e.name.empty() ? std::string() : " \"" + e.name + "\"");
    if (e.name.empty()) {
        log(where + " has no name; skipped");
        return std::nullopt;
    }
    e.rotated = parseBool(sub, "rotated");
    // The region is still all zero here, so callers that ask for names only must not use it.
    if (nameOnly) return e;
    std::optional<int> req[4];
    const char* reqNames[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        // A missing attribute reads as empty text, which parsePixels() refuses, so missing and
        // malformed values end in the same branch.
        req[i] = parsePixels(sub.attribute(reqNames[i]).value());
        if (!req[i]) {
            log(where + " has a missing or non-numeric " + reqNames[i] + "; skipped");
            return std::nullopt;
        }
    }
    // Every number is within +-1e7, so these sums cannot overflow.
    e.region = SDL_Rect{*req[0], *req[1], *req[2], *req[3]};
    const SDL_Rect& region = e.region;
    // Touching the edge is allowed: on a sheet 256 wide, x = 200 with width 56 ends at 256 and
    // passes, while width 60 ends at 260 and is refused.
    const bool outside = sheetW > 0 && (region.x + region.w > sheetW || region.y + region.h > sheetH);
    if (region.w <= 0 || region.h <= 0 || region.x < 0 || region.y < 0 || outside) {
        log(where + " region (" + std::to_string(region.x) + "," + std::to_string(region.y) + " " +
            std::to_string(region.w) + "x" + std::to_string(region.h) + ") is empty or outside the " +
            (sheetW > 0 ? std::to_string(sheetW) + "x" + std::to_string(sheetH) + " " : std::string()) +
            "sheet; skipped");
        return std::nullopt;
    }
    const char* frameNames[4] = {"frameX", "frameY", "frameWidth", "frameHeight"};
    int frameValues[4] = {0, 0, 0, 0};
    // Frame values are optional and default to 0, but one that is present and unreadable rejects
    // the whole entry.
    for (int i = 0; i < 4; ++i) {
        Attr a = readOptional(sub, frameNames[i], 0);
        if (!a.ok) {
            log(where + " has a non-numeric " + frameNames[i] + "; skipped");
            return std::nullopt;
        }
        frameValues[i] = a.value;
    }
    // A frame counts only when both its sizes are positive; a lone frameX is ignored. The offset
    // is usually negative: frameX = -3 draws the region 3 pixels in from the frame's left edge.
    if (frameValues[2] > 0 && frameValues[3] > 0)
        e.frame = SDL_Rect{frameValues[0], frameValues[1], frameValues[2], frameValues[3]};
    return e;
}

}  // namespace

void TextureAtlas::parse(const pugi::xml_node& node, bool placeholderMode) {
    pugi::xml_node root = atlasRoot(node);
    if (!isAtlasXml(root)) {
        log("Texture atlas " + m_source + " has no <TextureAtlas> root; it stays empty");
        return;
    }
    if (!m_texture) {
        log("Texture atlas " + m_source + " has no texture; it stays empty");
        return;
    }
    // The size of the texture's own region, not of the SDL texture behind it, so an atlas can
    // itself sit inside a larger sheet; fromRegion() adds the offset.
    const int sheetW = m_texture->region().w;
    const int sheetH = m_texture->region().h;
    int index = 0;
    for (pugi::xml_node sub : root.children("SubTexture")) {
        // The index also counts skipped entries, so logged numbers match the position in the file,
        // starting at 1. The sizes are raised to at least 1 because readEntry() takes 0 as "no
        // sheet" and would drop the bounds check.
        std::optional<Entry> e = readEntry(sub, ++index, m_source, std::max(1, sheetW), std::max(1, sheetH),
                                           placeholderMode);
        if (!e) continue;
        if (placeholderMode) {
            m_regions[e->name] = Region{m_texture, e->rotated};
            continue;
        }
        // Only accepted entries get this far, so an unusable repeat does not displace a good
        // earlier one.
        if (m_regions.count(e->name)) {
            log("Texture atlas " + m_source + ": SubTexture #" + std::to_string(index) + " \"" + e->name +
                "\" repeats an earlier name; the later entry is used");
        }
        // Rotation is only recorded beside the texture; the region is cut exactly as the file
        // gives it.
        m_regions[e->name] = Region{Texture::fromRegion(m_texture, e->region, e->frame), e->rotated};
    }
}

SDL_Point TextureAtlas::extents(const pugi::xml_node& node, const std::string& source) {
    SDL_Point size{0, 0};
    pugi::xml_node root = atlasRoot(node);
    int index = 0;
    for (pugi::xml_node sub : root.children("SubTexture")) {
        // Zero sizes switch off the upper bound, since the sheet's size is what is being worked
        // out. Entries of 64x64 at (0, 0) and 32x80 at (64, 0) give 96x80; with no usable entry
        // the result is 0x0.
        std::optional<Entry> e = readEntry(sub, ++index, source, 0, 0, false, true);
        if (!e) continue;
        size.x = std::max(size.x, e->region.x + e->region.w);
        size.y = std::max(size.y, e->region.y + e->region.h);
    }
    return size;
}

std::map<std::string, SDL_Rect> TextureAtlas::regions(const pugi::xml_node& node, int sheetW, int sheetH,
                                                      const std::string& source) {
    std::map<std::string, SDL_Rect> out;
    pugi::xml_node root = atlasRoot(node);
    if (!isAtlasXml(root)) return out;
    int index = 0;
    for (pugi::xml_node sub : root.children("SubTexture")) {
        // Same checks and the same last-one-wins rule as parse(), so for equal sheet sizes both
        // accept the same names and regions.
        std::optional<Entry> e =
            readEntry(sub, ++index, source, std::max(1, sheetW), std::max(1, sheetH), false, true);
        if (e) out[e->name] = e->region;
    }
    return out;
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    auto it = m_regions.find(name);
    return it == m_regions.end() ? nullptr : it->second.texture;
}

std::vector<TexturePtr> TextureAtlas::getTextures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    // Names sharing a prefix are neighbours in sorted order, so the walk starts at the first
    // possible match and stops at the first name that differs. The order is textual: "run10" comes
    // before "run2".
    for (auto it = m_regions.lower_bound(prefix); it != m_regions.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second.texture);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix) const {
    std::vector<std::string> out;
    // Same walk as getTextures(), so entry i here names texture i there for the same prefix.
    for (auto it = m_regions.lower_bound(prefix); it != m_regions.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

bool TextureAtlas::hasTexture(const std::string& name) const { return m_regions.count(name) != 0; }

// An unknown name also gives false; hasTexture() tells the two cases apart.
bool TextureAtlas::isRotated(const std::string& name) const {
    auto it = m_regions.find(name);
    return it != m_regions.end() && it->second.rotated;
}

}  // namespace rt
