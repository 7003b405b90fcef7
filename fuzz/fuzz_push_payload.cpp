// Push notifications: what the push service hands over when a notification
// arrives or opens the app. The input, cut at NUL bytes, is the payload, the
// badge, the title, then custom data keys and values in turn ("link" among
// them). The manager gets it the three ways it can arrive; a link reaches
// the platform only through the allowed schemes (the checking opener).

#include "WrapperFuzzSupport.hpp"

#include "wrapper/platform/PushClient.hpp"
#include "wrapper/promo/EasyPushNotificationManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class ScriptedPushClient final : public wr::IPushClient {
public:
    bool isSupported() override { return true; }
    bool areNotificationsAvailable() override { return true; }
    void init(const std::string&, const std::string&, bool) override {}
    void setHandlers(wr::PushHandlers h) override { handlers = std::move(h); }
    wr::PushHandlers handlers;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = cm_fuzz::pieces(data, size, 24);
    wr::PushNotification n;
    n.payload = parts[0];
    if (parts.size() > 1) n.badge = parts[1];
    if (parts.size() > 2) n.title = parts[2];
    for (std::size_t i = 3; i + 1 < parts.size(); i += 2) n.customData[parts[i]] = parts[i + 1];
    if (parts.size() > 3 && parts.size() % 2 == 0) n.customData["link"] = parts.back();

    auto client = std::make_shared<ScriptedPushClient>();
    auto previous = wr::Role<wr::IPushClient>::install(client);
    wr::ALSettings::loadXML(
        "<application><description><text lang=\"psh\">sender,123456789012</text></description></application>");
    wr::ContextEnv env;
    env.installDir = "/nonexistent";
    wr::KTGameWrapper::ctx = wr::AppContext::fromSetting(std::string("desktop"), env);
    {
        wr::EasyPushNotificationManager manager;
        cm_fuzz::check(manager.active(), "push did not start with a sender number");
        wr::PushHandlers& h = client->handlers;
        h.onRegistered(n.title);
        h.onRegistrationFailed(n.badge, n.payload);
        h.onForeground(n);
        h.onResumed(n);
        h.onAlertDismissed(n);
    }
    // Events after the manager is gone are dropped.
    client->handlers.onResumed(n);
    wr::KTGameWrapper::ctx.reset();
    wr::ALSettings::reset();
    wr::Role<wr::IPushClient>::install(previous);
    return 0;
}
