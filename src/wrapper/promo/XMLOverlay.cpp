/*
 * Loads an overlay's asset bundle, builds its menu from the XML document inside, and puts it on or
 * off the stage as the location changes. The constructor starts the load; assetsLoaded parses,
 * places the menu and replays a location check that came too early. From then on checkOverlay
 * decides between showing and closing. The root sprite belongs to m_ownedRoot while off the stage
 * and to its parent while on it, with m_rootLife telling whether the raw pointer may still be
 * used.
 */
#include "wrapper/promo/XMLOverlay.hpp"

#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/MenuScreenManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace wr {
namespace {

// The two overlays a player can switch off for the rest of the run.
bool staysClosedOnceClosed(const std::string& name) { return name == "notifyDynamic" || name == "notifyHiddenObject"; }

}  // namespace

XMLOverlay::XMLOverlay(std::string oName, OverlayHost host) : overlayName(std::move(oName)), m_host(std::move(host)) {
    m_ownedRoot = std::make_unique<rt::Sprite>();
    m_root = m_ownedRoot.get();
    m_rootLife = m_root->lifeToken();
    const std::string file = AssetLibrary::bundleFileName(overlayName);
    textDebug("Loading: " + file);
    // The load may finish after the overlay is gone. The callbacks test this token before they
    // touch any member through the captured pointer.
    std::weak_ptr<const int> life = m_life;
    AssetLibrary::loadAssetBundle(
        file,
        [this, life] {
            if (!life.expired()) assetsLoaded();
        },
        [this, life] {
            if (!life.expired()) loadFailed();
        });
}

XMLOverlay::~XMLOverlay() {
    // A root the stage holds goes with the overlay.
    if (!m_ownedRoot && !m_rootLife.expired()) m_root->removeFromParent();
}

// Any orientation other than "landscape" swaps the two sides.
float XMLOverlay::designWidth() const { return m_host.orientation == "landscape" ? kLandscapeWidth : kLandscapeHeight; }
float XMLOverlay::designHeight() const { return m_host.orientation == "landscape" ? kLandscapeHeight : kLandscapeWidth; }

rt::DisplayObjectContainer* XMLOverlay::rootDisplay() const { return m_rootLife.expired() ? nullptr : m_root; }

bool XMLOverlay::onStage() const {
    return !m_ownedRoot && !m_rootLife.expired() && m_root->parent() != nullptr;
}

// Gives an empty node when no document is held. Reading attributes or children of an empty node is
// harmless in pugixml, so callers need no null check.
pugi::xml_node XMLOverlay::config() const {
    return m_document ? m_document->document_element().child("config") : pugi::xml_node();
}

// The alignment is read once, in assetsLoaded, so a call after that no longer moves the menu.
void XMLOverlay::setAlign(const std::string& xA, const std::string& yA) {
    m_alignX = xA;
    m_alignY = yA;
}

void XMLOverlay::loadFailed() {
    m_bundleFailed = true;
    textDebug("OVERLAY - " + overlayName + " failed to load");
}

void XMLOverlay::fail(const std::string& why) {
    m_bundleFailed = true;
    m_document.reset();
    textDebug("OVERLAY - " + overlayName + " failed to load: " + why);
}

void XMLOverlay::assetsLoaded() {
    textDebug("OVERLAY - Assets Loaded:" + overlayName);
    std::unique_ptr<Asset> asset = AssetLibrary::getInstance(overlayName + ".xml");
    if (!asset) return fail("no document " + overlayName + ".xml");
    std::string text = std::move(asset->bytes);
    // Drops a leading UTF-8 byte order mark, which is three bytes long.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    m_document = std::make_shared<pugi::xml_document>();
    if (!m_document->load_buffer(text.data(), text.size())) return fail("the document does not parse");
    if (!config()) return fail("the document has no config");

    auto manager = std::make_unique<MenuScreenManager>(m_document, overlayName);
    // The root takes ownership of the menu manager and m_manager only points at it, so it is valid
    // no longer than the root. The document is shared between the overlay and the manager.
    m_manager = m_root->add(std::move(manager));
    // Must be set before the pending check below runs, or checkOverlay would only mark itself
    // pending again.
    m_documentLoaded = true;

    const pugi::xml_node cfg = config();
    const pugi::xml_node bg = cfg.child("background");
    const std::string type = bg.attribute("type").value();
    if (type == "black" || type == "white") {
        // A veil over the whole design space; even an invisible one takes the
        // taps, so nothing beneath the overlay receives them.
        auto veil = std::make_unique<rt::Quad>(designWidth(), designHeight(), type == "black" ? 0x000000 : 0xFFFFFF);
        veil->setAlpha(static_cast<float>(OverlayAttr::number(bg, "alpha", 0)));
        // Index 0 puts the veil beneath the menu manager, which was added earlier.
        m_background = m_root->addAt(std::move(veil), 0);
    }

    // An alignment given through setAlign wins; only the word "useDefault" gives way to the
    // document's own.
    if (m_alignY == "useDefault") m_alignY = cfg.attribute("alignY").value();
    if (m_alignX == "useDefault") m_alignX = cfg.attribute("alignX").value();
    // Sizes far outside any screen come from broken documents; they are
    // bounded so the placement stays a finite number.
    constexpr double kMaxSize = 100000;
    const double w = std::clamp(OverlayAttr::number(cfg, "width", 0), -kMaxSize, kMaxSize);
    const double h = std::clamp(OverlayAttr::number(cfg, "height", 0), -kMaxSize, kMaxSize);
    // Values not matched below, such as "top" or "left", keep 0. In a design height of 600, a menu
    // 200 high lands at y = 200 for "center" and y = 400 for "bottom".
    double y = 0, x = 0;
    if (m_alignY == "center") y = (designHeight() - h) / 2;
    if (m_alignY == "bottom") y = designHeight() - h;
    if (m_alignX == "center") x = (designWidth() - w) / 2;
    if (m_alignX == "right") x = designWidth() - w;
    m_menuX = static_cast<float>(x);
    m_menuY = static_cast<float>(y);
    m_manager->setPosition(m_menuX, m_menuY);

    if (m_checkPending) {
        m_checkPending = false;
        checkOverlay(m_lastLocation);
    }
}

void XMLOverlay::checkOverlay(const std::string& location) {
    m_lastLocation = location;
    if (!m_documentLoaded) {
        // Early calls collapse into one: only the latest location is checked when the document
        // arrives. After a failed load nothing is ever shown.
        m_checkPending = true;
        return;
    }
    const pugi::xml_node cfg = config();
    bool visible = false;
    // A piece must equal the location exactly. Without a visibleOn attribute the overlay counts as
    // not visible, and it then closes unless autoHide is "false".
    if (const pugi::xml_attribute on = cfg.attribute("visibleOn"))
        for (const std::string& piece : ActionManager::splitFields(on.value()))
            if (piece == location) visible = true;
    textDebug(overlayName + " Check Overlay " + (visible ? "true" : "false"));
    if (visible)
        setMenuLocationAndDisplay();
    else if (std::string(cfg.attribute("autoHide").value()) != "false")
        close();
}

// Picks the menu in rising priority: "root", defaultMenu, an attribute named after the location,
// then the variable's choice if initialMenu asks for one. The menu is rendered even when there is
// no stage to put it on.
void XMLOverlay::setMenuLocationAndDisplay() {
    if (!m_documentLoaded) return;
    if (closedByUser && staysClosedOnceClosed(overlayName)) return;
    const pugi::xml_node cfg = config();
    std::string menu = cfg.attribute("defaultMenu") ? cfg.attribute("defaultMenu").value() : "root";
    if (const pugi::xml_attribute byLocation = cfg.attribute(m_lastLocation.c_str())) menu = byLocation.value();
    const pugi::xml_node initial = cfg.child("initialMenu");
    if (std::string(initial.attribute("type").value()) == "determinedByVariable") {
        const std::string var = GameConfig::replaceText(initial.attribute("varName").value());
        const std::optional<std::string> value = m_host.dso ? m_host.dso->getValue(var) : std::nullopt;
        // A missing store or an unset variable compares unequal to "true" and so takes ifFalse.
        menu = value == "true" ? initial.attribute("ifTrue").value() : initial.attribute("ifFalse").value();
    }
    textDebug(overlayName + " Showing Menu " + menu);
    showMenu(menu);

    if (m_rootLife.expired() || !m_host.stage) return;
    const double wanted = OverlayAttr::number(cfg, "layerPosition", 1);
    // Clamped before the cast, since converting a double outside int's range is undefined. A
    // layerPosition of 2.7 becomes 2 and a negative one 0.
    const int layer = static_cast<int>(std::clamp(std::floor(wanted), 0.0, static_cast<double>(INT_MAX)));
    if (m_ownedRoot) {
        // A new child may go one past the last: with 3 children, layer 5 becomes index 3. A root
        // already on the stage counts itself, so its highest index is one less.
        const int index = std::min(layer, m_host.stage->numChildren());
        m_host.stage->addChildAt(std::move(m_ownedRoot), index);
    } else if (m_root->parent() == m_host.stage) {
        m_host.stage->setChildIndex(m_root, std::min(layer, m_host.stage->numChildren() - 1));
    }
    if (m_host.stageMode == "noScaleForced") {
        // Each axis is stretched separately to fill the stage, so proportions may change: a stage
        // twice the design width gives a horizontal scale of 2.
        m_root->setScaleX(static_cast<float>(m_host.stage->stageWidth()) / designWidth());
        m_root->setScaleY(static_cast<float>(m_host.stage->stageHeight()) / designHeight());
    }
}

void XMLOverlay::showMenu(const std::string& menuName) {
    if (m_manager && !m_rootLife.expired()) m_manager->renderMenu(menuName);
}

void XMLOverlay::close() {
    if (m_ownedRoot || m_rootLife.expired()) return;
    std::unique_ptr<rt::DisplayObject> back = m_root->removeFromParent();
    if (!back) return;
    // The downcast holds because the root was created as a Sprite. Taking it back keeps the built
    // menu, so the next showing needs no reload.
    m_ownedRoot.reset(static_cast<rt::Sprite*>(back.release()));
}

}  // namespace wr
