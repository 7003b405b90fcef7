/*
 * Turns the menus of an overlay's XML document into display objects and carries their actions to
 * the dispatcher. A "showMenu" verb reaches the manager, which disposes the old screen, puts a new
 * one in its place and has it build its items and then run its enter actions. A button release
 * feeds its action list to the same dispatcher. Either path can come back into the manager and
 * destroy the object whose code is still running, so life tokens and local copies are taken before
 * an action runs. XML nodes are only handles into the document, which the manager and each screen
 * share ownership of.
 */
#include "wrapper/promo/MenuScreenManager.hpp"

#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/TouchEvent.hpp"
#include "wrapper/platform/WrapperFonts.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/shell/ALSettings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace wr {
namespace {

// Bounds for documents that come from outside: the design space is
// 1024 x 600, so nothing sensible is larger than these.
constexpr double kMaxBox = 2048;
constexpr double kMaxFontSize = 512;
constexpr double kMaxScale = 100;
constexpr double kMaxShadowDistance = 200;
constexpr double kMaxBlur = 255;

// The plain double signature lets callers mix int bounds with float or int values, which the
// single template type of std::clamp would reject.
double clamped(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

// False (one log line) when the action failed; the dispatcher's errors and
// whatever a handler throws end here.
bool runGuarded(const std::string& action) {
    try {
        ActionManager::doAction(action);
        return true;
    } catch (const std::exception& e) {
        rt::log(std::string("Overlay action failed: ") + e.what());
    } catch (...) {
        // Something thrown that is no std::exception carries no message, so the action itself is
        // logged instead.
        rt::log("Overlay action failed: " + action);
    }
    return false;
}

// `base` is both the set of defaults and the result, so calls can be layered: an absent attribute
// keeps what the earlier layer set. With blurX="8" on the filter and only a color on its rollover,
// the hover shadow has the new colour and still blurs by 8.
rt::DropShadowFilter readShadow(const pugi::xml_node& f, rt::DropShadowFilter base) {
    using OverlayAttr::number;
    base.distance = clamped(number(f, "distance", base.distance), -kMaxShadowDistance, kMaxShadowDistance);
    base.angle = number(f, "angle", base.angle);
    // Unlike the numbers, a colour that is present but unreadable does not keep the base value:
    // parseColor turns it into 0, black.
    if (auto c = OverlayAttr::text(f, "color")) base.color = OverlayAttr::parseColor(*c);
    base.alpha = clamped(number(f, "alpha", base.alpha), 0, 1);
    base.blurX = clamped(number(f, "blurX", base.blurX), 0, kMaxBlur);
    base.blurY = clamped(number(f, "blurY", base.blurY), 0, kMaxBlur);
    base.strength = clamped(number(f, "strength", base.strength), 0, 255);
    // The clamp comes before the cast, which cuts off the fraction: "2.7" gives 2, "0" gives 1 and
    // "9" gives 3.
    base.quality = static_cast<int>(clamped(number(f, "quality", base.quality), 1, 3));
    // Only the word "true" turns these on: documents that leave them out
    // (all shipped ones) get outer shadows that keep the object.
    if (auto v = OverlayAttr::text(f, "inner")) base.inner = *v == "true";
    if (auto v = OverlayAttr::text(f, "knockout")) base.knockout = *v == "true";
    return base;
}

// Sizes arrive already rounded, so a width of 0.4 counts as 0 and yields no surface at all; the
// caller hands that null on as the picture's content.
rt::SurfacePtr filledRect(int w, int h, std::uint32_t color) {
    if (w <= 0 || h <= 0) return nullptr;
    rt::Canvas canvas(w, h);
    canvas.fillRect(0, 0, w, h, rt::Paint(color, 1.0));
    return canvas.release();
}

}  // namespace

namespace OverlayAttr {

// Keeps an absent attribute (nullopt) apart from one that is present but empty (""): only the
// former leaves a caller's default in place.
std::optional<std::string> text(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

double number(const pugi::xml_node& node, const char* name, double fallback) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    const char* s = a.value();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // Text with no leading number, and "nan", "inf" or an overflow such as "1e999", falls back.
    // Trailing characters are tolerated here: "12px" reads as 12.
    if (end == s || !std::isfinite(v)) return fallback;
    return v;
}

// "0xFF8000" skips the prefix and is read in base 16, giving 16744448; the same colour can be
// written as that decimal number. A bare "0x" is too short for the hexadecimal branch and ends as
// 0.
std::uint32_t parseColor(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    unsigned long long v = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        v = std::strtoull(s + 2, &end, 16);
    else
        v = std::strtoull(s, &end, 10);
    // Stricter than number(): anything left over after the digits makes the whole colour 0, so
    // "12ab" is black and not 12.
    if (end == s || *end != '\0') return 0;
    // Keeps the low 24 bits, so a leading alpha byte is dropped: "0x11223344" becomes 0x223344.
    return static_cast<std::uint32_t>(v & 0xFFFFFFu);
}

}  // namespace OverlayAttr

// ---- MenuScreenManager ----

MenuScreenManager::MenuScreenManager(std::shared_ptr<const pugi::xml_document> gd, std::string mName)
    : m_document(std::move(gd)), m_name(std::move(mName)) {
    // The handler may outlive the manager inside a running dispatch; it
    // checks the manager's life first.
    rt::LifeToken life = lifeToken();
    // The handler is kept in a member because the destructor has to pass the same one when it
    // unregisters the verb.
    m_showMenu = ActionManager::handler1([this, life](const std::string& id) {
        if (!life.expired()) renderMenu(id);
    });
    ActionManager::registerAction(showMenuVerb(m_name), m_showMenu);
}

MenuScreenManager::~MenuScreenManager() { ActionManager::unregisterAction(showMenuVerb(m_name), m_showMenu); }

// The raw pointer may outlast its screen, so it is handed out only while the token taken from that
// screen is alive.
MenuScreen* MenuScreenManager::currentMenu() const { return m_currentLife.expired() ? nullptr : m_currentMenu; }

void MenuScreenManager::renderMenu(const std::string& mName) {
    // Enter actions that keep switching menus ("showMenu" of the menu itself,
    // or a ring of menus) would build menus inside each other until the
    // stack runs out; the menu shown last stays.
    if (m_building >= kMaxNestedMenus) {
        rt::log("[overlay] " + m_name + ": menu \"" + mName + "\" is shown from enter actions " +
                std::to_string(kMaxNestedMenus) + " times in a row; stopped there");
        return;
    }
    pugi::xml_node menu;
    if (m_document)
        for (pugi::xml_node m : m_document->document_element().children("menu"))
            if (mName == m.attribute("id").value()) {
                menu = m;
                break;
            }
    // dispose() comes first, while the screen surely exists: it clears the active flag, which
    // stops an enter-action loop still running further up the stack.
    if (MenuScreen* old = currentMenu()) {
        old->dispose();
        removeChild(old);
    }
    m_firstMenu = false;
    // When no menu matched, the node is null: the old menu is gone all the same, and the new
    // screen builds no items and runs no enter actions.
    auto screen = std::make_unique<MenuScreen>(m_document, menu, m_name);
    // Pointer and token are taken before ownership moves into the display tree. Index 0 puts the
    // screen beneath any other children of the manager.
    m_currentMenu = screen.get();
    m_currentLife = screen->lifeToken();
    if (!addAt(std::move(screen), 0)) return;
    // This token watches the manager itself, not the screen; m_building may be touched after the
    // build only if it is still alive.
    const rt::LifeToken life = lifeToken();
    ++m_building;
    m_currentMenu->renderMenu();
    // An enter action may have closed the overlay, and this manager with it.
    if (!life.expired()) --m_building;
}

// ---- MenuScreen ----

MenuScreen::MenuScreen(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node rData, std::string pName)
    : m_document(std::move(document)), m_renderData(rData), m_parentMenuName(std::move(pName)) {}

MenuScreen::~MenuScreen() = default;

// Items are all in place before the first enter action runs, so an action finds the complete menu.
void MenuScreen::renderMenu() {
    m_active = true;
    if (!m_renderData) return;
    for (pugi::xml_node data : m_renderData.children("item")) {
        auto item = std::make_unique<MenuItem>(this, data);
        // The raw pointer is taken before the move. The list does not own its items; they belong
        // to the display tree, and only items that were really added are listed.
        MenuItem* raw = item.get();
        raw->createItem();
        if (add(std::move(item))) m_menuList.push_back(raw);
    }
    // Enter actions go to the dispatcher exactly as written. One may switch
    // menus, which disposes this one: then the rest belongs to a dead menu.
    const rt::LifeToken life = lifeToken();
    const pugi::xml_node data = m_renderData;
    // The loop walks nodes inside the document, so a local reference keeps it alive even if an
    // action destroys this screen and the manager. The node is copied for the same reason.
    const auto keepDocument = m_document;
    for (pugi::xml_node enter : data.children("enterAction")) {
        // No overlay name is inserted here, so an enter action has to spell the full verb, such as
        // "showMenushop" for an overlay named "shop". A failed action is logged and the next one
        // still runs, unlike in a button's list.
        runGuarded(enter.attribute("action").value());
        // The token must be tested first: m_active may be read only while the screen exists. The
        // flag covers a screen that was disposed but is still alive.
        if (life.expired() || !m_active) return;
    }
}

void MenuScreen::dispose() {
    m_active = false;
    for (MenuItem* item : m_menuList) item->dispose();
}

// ---- MenuItem ----

MenuItem::MenuItem(MenuScreen* mScreen, pugi::xml_node mData) : m_screen(mScreen), m_data(mData) {}

// The element is built completely before it is added. An unknown type leaves m_item null, yet the
// item still gets its position, name and flags.
void MenuItem::createItem() {
    const std::string type = m_data.attribute("type").value();
    const std::string overlay = m_screen ? m_screen->parentMenuName() : std::string();
    std::unique_ptr<MenuItemBase> element;
    if (type == "static") element = std::make_unique<MenuItemBase>(overlay, m_data);
    if (type == "button") element = std::make_unique<CustomButton>(overlay, m_data);
    if (element) {
        element->create();
        m_item = add(std::move(element));
    }
    // Position goes on the item while scale, alpha and filters go on the element inside it, so
    // scaling does not move the item's origin.
    setPosition(static_cast<float>(OverlayAttr::number(m_data, "x", 0)),
                static_cast<float>(OverlayAttr::number(m_data, "y", 0)));
    // The two flags lean opposite ways: any value but "true" hides the item, while only the exact
    // word "false" makes it untouchable.
    if (auto v = OverlayAttr::text(m_data, "visible")) setVisible(*v == "true");
    if (auto n = OverlayAttr::text(m_data, "name")) setName(*n);
    if (auto m = OverlayAttr::text(m_data, "mouseEnabled"); m && *m == "false") setTouchable(false);
}

void MenuItem::dispose() {
    // Drawn items hold nothing that needs releasing; listeners go with them.
}

// ---- MenuItemBase ----

MenuItemBase::MenuItemBase(std::string overlayName, pugi::xml_node mData)
    : m_overlayName(std::move(overlayName)), m_data(mData) {}

// Attributes are read before the medium is drawn, because the drawing branches use the size,
// colour, font size and alignment gathered here. An absent attribute keeps the member's initial
// value, such as "undefined" for the action.
void MenuItemBase::create() {
    using OverlayAttr::number;
    using OverlayAttr::text;
    if (auto v = text(m_data, "action")) m_action = *v;
    if (auto v = text(m_data, "color")) m_color = OverlayAttr::parseColor(*v);
    if (auto v = text(m_data, "rollover")) m_rolloverColor = OverlayAttr::parseColor(*v);
    if (auto v = text(m_data, "text")) m_text = *v;
    m_alpha = clamped(number(m_data, "alpha", 1), 0, 1);
    // `font` is read and overridden: overlay text is always drawn in the
    // wrapper's "Cooper Black".
    if (auto v = text(m_data, "align")) m_align = *v;
    m_fontSize = static_cast<int>(std::lround(clamped(number(m_data, "fontsize", 10), 1, kMaxFontSize)));
    m_width = static_cast<float>(clamped(number(m_data, "width", 0), 0, kMaxBox));
    m_height = static_cast<float>(clamped(number(m_data, "height", 0), 0, kMaxBox));
    m_medium = m_data.attribute("medium").value();

    // Drawn surfaces need whole pixels; the hit area keeps the unrounded size.
    const int w = static_cast<int>(std::lround(m_width)), h = static_cast<int>(std::lround(m_height));
    if (m_medium == "text") {
        createText();
    } else if (m_medium == "bitmap") {
        const std::string source = m_data.attribute("source").value();
        std::unique_ptr<Asset> asset = AssetLibrary::getInstance(source);
        if (asset && asset->picture)
            m_picture = add(std::move(asset->picture));
        else
            rt::log("Overlay " + m_overlayName + ": no picture named " + source);
    } else if (m_medium == "rect") {
        // Invisible yet hit: the tap area of a button.
        auto area = std::make_unique<rt::Quad>(m_width, m_height, 0x000000);
        area->setAlpha(0);
        m_hitArea = add(std::move(area));
    } else if (m_medium == "rectFilled") {
        m_picture = add(std::make_unique<OverlayPicture>(filledRect(w, h, m_color)));
    }
    // The scale is set only when the attribute exists. Negative values pass the clamp and mirror
    // the element; unreadable ones count as 1.
    if (auto v = text(m_data, "scaleX")) setScaleX(static_cast<float>(clamped(number(m_data, "scaleX", 1), -kMaxScale, kMaxScale)));
    if (auto v = text(m_data, "scaleY")) setScaleY(static_cast<float>(clamped(number(m_data, "scaleY", 1), -kMaxScale, kMaxScale)));
    // The qualified call skips the button's override; nothing is hovered during the build, so the
    // plain filters are right for both kinds.
    MenuItemBase::applyFilters();
    setAlpha(static_cast<float>(m_alpha));
}

void MenuItemBase::createText() {
    // Variables are filled in first, so a backslash and "n" inside a replaced value also become a
    // line break.
    std::string shown = GameConfig::replaceText(m_text);
    for (std::size_t at = shown.find("\\n"); at != std::string::npos; at = shown.find("\\n", at + 1))
        shown.replace(at, 2, "\n");
    // The picture starts without content, which makes the first setFieldText() lay out even when
    // text and colour equal the members' initial values.
    m_picture = add(std::make_unique<OverlayPicture>(nullptr));
    const auto selectable = OverlayAttr::text(m_data, "selectable");
    // The element takes the taps itself unless its text can be selected.
    setTouchGroup(!(selectable && *selectable == "true"));
    setFieldText(shown, m_color);
}

void MenuItemBase::setFieldText(const std::string& text, std::uint32_t color) {
    if (!m_picture || m_medium != "text") return;
    // Layout and rendering are repeated only when something changed or there is no content yet. A
    // button whose two colours are equal is therefore not redrawn on hover.
    if (text == m_lastText && color == m_textColor && m_picture->content()) return;
    m_lastText = text;
    layoutText(color);
}

void MenuItemBase::layoutText(std::uint32_t color) {
    m_textColor = color;
    rt::TextFormat format;
    format.font = FONT_COOPER_BLACK;
    format.size = m_fontSize;
    const auto bold = OverlayAttr::text(m_data, "bold");
    format.bold = bold && *bold == "true";
    format.color = color;
    // Set only when present, so that otherwise the format's own leading stays.
    if (OverlayAttr::text(m_data, "leading"))
        format.leading = clamped(OverlayAttr::number(m_data, "leading", 0), -kMaxFontSize, kMaxFontSize);
    format.align = rt::parseHAlign(m_align);
    format.verticalAlign = rt::VAlign::Top;
    format.wordWrap = true;
    const rt::TextLayout layout(m_lastText, format, static_cast<int>(std::lround(m_width)),
                                static_cast<int>(std::lround(m_height)));
    m_lines.clear();
    for (const auto& line : layout.lines()) m_lines.push_back(line.text);
    // The measured height drives the centring below: in an item 60 high, text of 40 sits at y = 9,
    // and text of 80 at y = -11, running over at both ends.
    m_textHeight = layout.textHeight();
    m_picture->setContent(layout.valid() ? layout.render() : nullptr);
    // Centred vertically in the item, one unit higher.
    m_picture->setY((m_height - static_cast<float>(m_textHeight)) / 2 - 1);
}

// Each filter starts again from the same defaults, so one shadow never inherits from the one
// before it. Other filter types are skipped, and document order is kept.
std::vector<rt::Filter> MenuItemBase::buildFilters(bool hovering) const {
    std::vector<rt::Filter> out;
    for (pugi::xml_node f : m_data.children("filter")) {
        if (std::string(f.attribute("type").value()) != "dropShadow") continue;
        rt::DropShadowFilter shadow;
        shadow.distance = 0;
        shadow.angle = 45;
        shadow.color = 0;
        shadow.alpha = 1;
        shadow.blurX = shadow.blurY = 5;
        shadow.strength = 2;
        shadow.quality = 3;
        shadow = readShadow(f, shadow);
        if (hovering)
            if (pugi::xml_node over = f.child("rollover")) shadow = readShadow(over, shadow);
        out.emplace_back(shadow);
    }
    return out;
}

void MenuItemBase::applyFilters() {
    if (m_picture) m_picture->setFilters(buildFilters(false));
}

// ---- CustomButton ----

CustomButton::CustomButton(std::string overlayName, pugi::xml_node mData)
    : MenuItemBase(std::move(overlayName), mData) {}

// The base call has to come first: it creates the picture and text that the hover handling
// changes.
void CustomButton::create() {
    MenuItemBase::create();
    setHandCursor(true);
    addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
        auto* te = dynamic_cast<rt::TouchEvent*>(&e);
        if (!te) return;
        for (const rt::Touch& t : te->touches()) {
            // Hover also ends here: a touch without a target, or one over something else, switches
            // it off.
            if (t.phase() == rt::TouchPhase::Hover) setHover(t.target() && t.isTouching(this));
            // The release of a press on the button goes no further.
            if (t.phase() == rt::TouchPhase::Ended && t.isTouching(this)) e.stopPropagation();
        }
    });
    addEventListener(rt::EventType::RELEASE, [this](rt::Event& e) {
        e.stopPropagation();
        // The action may rebuild the menu and so destroy this button: take
        // what it needs first.
        const std::string action = m_action;
        const std::string overlay = m_overlayName;
        runActionList(action, overlay);
    });
}

void CustomButton::setHover(bool over) {
    // Hover touches can repeat while the pointer moves, so only a change gets past this line.
    if (over == m_mouseIsOver) return;
    m_mouseIsOver = over;
    // lastText() already has its variables filled in, so the hover changes the colour but not the
    // wording.
    if (m_medium == "text") setFieldText(lastText(), over ? m_rolloverColor : m_color);
    applyFilters();
}

void CustomButton::applyFilters() {
    if (picture()) picture()->setFilters(buildFilters(m_mouseIsOver));
}

// Static and fed with copies, so the list can go on after an action has destroyed the button that
// started it.
void CustomButton::runActionList(const std::string& actionList, const std::string& overlayName) {
    for (std::string piece : ActionManager::splitList(actionList)) {
        // Variables are replaced after the split, so a value that contains a separator cannot add
        // further actions.
        piece = GameConfig::replaceText(piece);
        // 8 is the length of "showMenu": with overlay "shop" the piece's verb becomes
        // "showMenushop", the one the manager registered. A piece that already spells out the name
        // would get it twice.
        if (const std::size_t at = piece.find("showMenu"); at != std::string::npos)
            piece.insert(at + 8, overlayName);
        // A failed action ends the list.
        if (!runGuarded(piece)) return;
    }
}

}  // namespace wr
