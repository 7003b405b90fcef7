// The application descriptor: its settings as the wrapper's start-up reads
// them, and the run-time variables they fill into texts.
//
// The input is the descriptor's text. A root with the recording stand-in
// services is put on a stage and runs its whole start-up, immediate and
// delayed, on a virtual clock (so every setting the start-up reads is read,
// list-valued ones split). Then every setting's value, and the input
// itself, goes through GameConfig::replaceText the way overlay texts do,
// with the variables the setting "var" defined.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kReplaceLimit = 64 * 1024;

void replaceChecked(const std::string& text) {
    const std::string out = wr::GameConfig::replaceText(text);
    cm_fuzz::check(out.size() <= std::max(text.size(), kReplaceLimit),
                   "replaceText grew " + std::to_string(text.size()) + " bytes to " + std::to_string(out.size()));
}

// The setting keys the descriptor names (its <text lang="..."> elements).
std::vector<std::string> settingKeys(const std::string& xml) {
    std::vector<std::string> keys;
    pugi::xml_document doc;
    const std::string stripped = wr::ALSettings::stripXMLNamespaces(xml);
    if (!doc.load_buffer(stripped.data(), stripped.size())) return keys;
    for (pugi::xml_node t : doc.document_element().child("description").children("text")) {
        keys.emplace_back(t.attribute("lang").value());
        if (keys.size() == 64) break;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml = cm_fuzz::text(data, size);
    {
        rt::Stage stage(480, 800);
        rt::Clock clock;
        wr::WrapperEnvironment env;
        env.descriptorText = xml;
        env.descriptorPath = "/nonexistent/descriptor.xml";
        env.installDir = "/nonexistent";
        env.clock = &clock;
        env.services = std::make_shared<wr::RecordingStartupServices>();
        env.trace = [](const std::string&) {};
        stage.add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
        clock.advance(1000);
        clock.advance(1000);

        for (const std::string& key : settingKeys(xml)) {
            const auto value = wr::ALSettings::getSetting(key);
            cm_fuzz::check(value.has_value(), "the setting \"" + key + "\" was written but is not there");
            replaceChecked(*value);
            (void)wr::ALSettings::getSubSetting(key, "appId");
            (void)wr::ALSettings::getSubSetting(key, "");
        }
        replaceChecked(xml);
        stage.removeChildren();
    }
    wr::KTGameWrapper::ctx.reset();
    wr::KTGameWrapper::appController.reset();
    wr::KTGameWrapper::interstitialAdManager.reset();
    wr::KTGameWrapper::rewardAdManager.reset();
    wr::ALSettings::reset();
    wr::GameConfig::vars().clear();
    return 0;
}
