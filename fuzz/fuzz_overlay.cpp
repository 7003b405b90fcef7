// Overlay documents: a promotion overlay's XML, as it arrives in its bundle.
//
// The input is the document. It is packed into the overlay's bundle beside
// a small picture, the overlay registry registers the overlay the way the
// setting "ovr" does, and the wrapper reports the locations the document
// itself names (and a few of its own); each shown menu is tapped at a grid
// of points, so button actions run (menu changes, variables, closing).

#include "WrapperFuzzSupport.hpp"
#include "../tests/support/SdlEvents.hpp"

#include "runtime/Input.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <pugixml.hpp>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MemoryDso final : public wr::IDeviceSharedObject {
public:
    std::optional<std::string> getValue(const std::string& name) const override {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setValue(const std::string& name, const std::string& value) override {
        if (values.size() < 256) values[name] = value;
    }
    void dump() override {}
    void flush() override {}
    std::map<std::string, std::string> values;
};

// The locations worth reporting: those the document's config names, then
// the wrapper's usual ones.
std::vector<std::string> locations(const std::string& document) {
    std::vector<std::string> out;
    pugi::xml_document doc;
    if (doc.load_buffer(document.data(), document.size())) {
        const pugi::xml_node cfg = doc.document_element().child("config");
        std::stringstream on(cfg.attribute("visibleOn").value());
        std::string one;
        while (std::getline(on, one, ',') && out.size() < 8) out.push_back(one);
        for (pugi::xml_attribute a : cfg.attributes()) {
            if (out.size() >= 12) break;
            out.emplace_back(a.name());
        }
    }
    for (const char* l : {"main_menu", "game_end", "notSetYet"}) out.emplace_back(l);
    return out;
}

using test_support::mouseButton;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string kPicture = cm_fuzz::pngBytes(16, 8, 0x3366CC, "overlay");
    const fs::path& dir = cm_fuzz::scratchFolder("overlay");
    const std::string document = cm_fuzz::text(data, size);
    {
        std::ofstream out(dir / "fz.tar", std::ios::binary | std::ios::trunc);
        out << wr::writeBundle({{"fz.xml", document}, {"closeButton.png", kPicture}, {"panel.png", kPicture}});
    }
    wr::ActionManager::clear();
    wr::AssetLibrary::reset();
    wr::AssetLibrary::setEnvironment({nullptr, dir});
    wr::GameConfig::set("channelName", "hidden object");
    {
        rt::Stage stage(1024, 600);
        rt::InputRouter input(stage);
        MemoryDso dso;
        wr::OverlayManager::setHost({&stage, &dso, size % 2 ? "landscape" : "portrait", std::nullopt});
        wr::OverlayManager::setAppOpener([](const std::string&) {});
        wr::OverlayManager::registerOverlay(size % 3 ? "fz" : "fz,bottom,right");
        for (const std::string& location : locations(document)) {
            wr::OverlayManager::checkOverlaysWithGameLocation(location);
            for (int y = 10; y < 600; y += 95) {
                for (int x = 10; x < 1024; x += 170) {
                    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
                    input.handle(mouseButton(SDL_MOUSEBUTTONUP, x, y));
                }
            }
        }
        wr::OverlayManager::reset();
        stage.removeChildren();
    }
    wr::ActionManager::clear();
    wr::AssetLibrary::reset();
    wr::GameConfig::vars().clear();
    return 0;
}
