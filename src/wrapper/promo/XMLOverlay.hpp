#pragma once
// One promotion overlay: a small screen element over the game, described
// entirely by the XML document in its bundle (AssetLibrary). For every
// location the wrapper reports, the overlay decides from its document's
// `config` whether it shows, which menu, where and in which layer of the
// stage.
//
// Only the root display ever goes on the stage: bottom to top the
// background layer (a veil when the document asks for one) and the menu
// manager, placed at the alignment position in design units (1024 x 600 in
// landscape, 600 x 1024 otherwise).

#include "runtime/DisplayObjectContainer.hpp"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

namespace rt {
class Stage;
}

namespace wr {

class IDeviceSharedObject;
class MenuScreenManager;

// What an overlay needs from the wrapper around it.
struct OverlayHost {
    rt::Stage* stage = nullptr;
    // The device shared object; null when the build skips it.
    IDeviceSharedObject* dso = nullptr;
    // KTGameWrapper::ORIENTATION: "landscape" gives the 1024 x 600 design space.
    std::string orientation = "landscape";
    // The setting "stg".
    std::optional<std::string> stageMode;
};

class XMLOverlay final {
public:
    // Asks the asset library for the overlay's bundle (its name with the
    // bundle extension) at once.
    XMLOverlay(std::string oName, OverlayHost host);
    ~XMLOverlay();
    XMLOverlay(const XMLOverlay&) = delete;
    XMLOverlay& operator=(const XMLOverlay&) = delete;

    static constexpr float kLandscapeWidth = 1024, kLandscapeHeight = 600;

    void setAlign(const std::string& xA, const std::string& yA);
    void checkOverlay(const std::string& location);
    void setMenuLocationAndDisplay();
    void showMenu(const std::string& menuName);
    void close();
    void loadFailed();

    std::string overlayName;
    bool closedByUser = false;

    // State, for the registry and tests.
    bool documentLoaded() const { return m_documentLoaded; }
    bool bundleFailed() const { return m_bundleFailed; }
    bool checkPending() const { return m_checkPending; }
    const std::string& lastLocation() const { return m_lastLocation; }
    bool onStage() const;
    rt::DisplayObjectContainer* rootDisplay() const;
    MenuScreenManager* menuManager() const { return m_manager; }
    rt::DisplayObject* background() const { return m_background; }
    float menuX() const { return m_menuX; }
    float menuY() const { return m_menuY; }
    float designWidth() const;
    float designHeight() const;

private:
    void assetsLoaded();
    void fail(const std::string& why);
    pugi::xml_node config() const;

    OverlayHost m_host;
    std::unique_ptr<rt::Sprite> m_ownedRoot;
    rt::Sprite* m_root = nullptr;
    rt::LifeToken m_rootLife;
    std::shared_ptr<pugi::xml_document> m_document;
    MenuScreenManager* m_manager = nullptr;
    rt::DisplayObject* m_background = nullptr;
    bool m_documentLoaded = false;
    bool m_bundleFailed = false;
    bool m_checkPending = false;
    std::string m_lastLocation = "notSetYet";
    std::string m_alignX = "useDefault";
    std::string m_alignY = "useDefault";
    float m_menuX = 0;
    float m_menuY = 0;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
