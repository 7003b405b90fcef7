#pragma once
// Registers the device with the hosted push service and, when the user
// comes into the app through a notification, opens the link the
// notification carries (custom data "link") through the store context's URL
// handler. Made once by the delayed start-up; inactive for the whole run
// when push is unsupported or switched off (as on this platform), or when
// the build has not configured it.
//
// Configuration is the descriptor setting "psh": sub-key "appId" (the
// service's application id, a UUID; the build's own id when absent) and
// "sender" (the store channel's 12-digit sender number; without it push
// stays unconfigured). A link from a payload is outside input: only the
// allowed link schemes reach the URL handler.

#include "wrapper/platform/PushClient.hpp"

#include <memory>
#include <string>

namespace wr {

class IURLHandler;

class EasyPushNotificationManager final {
public:
    static constexpr const char* SETTING = "psh";
    static constexpr const char* DEFAULT_APP_ID = "7c2e9a41-5d3b-4f60-8e17-2b94c0d6a853";

    // Does all the work: checks support, initialises the client, attaches
    // the handlers and takes KTGameWrapper::ctx's URL handler.
    EasyPushNotificationManager();
    ~EasyPushNotificationManager();
    EasyPushNotificationManager(const EasyPushNotificationManager&) = delete;
    EasyPushNotificationManager& operator=(const EasyPushNotificationManager&) = delete;

    // The one manager (set first thing by the constructor).
    static EasyPushNotificationManager* INSTANCE;

    bool active() const { return m_active; }

    void onRegistered(const std::string& token);
    void onRegistrationFailed(const std::string& errorId, const std::string& errorText);
    void onForeground(const PushNotification& n);
    void onResumed(const PushNotification& n);
    void onAlertDismissed(const PushNotification& n);

private:
    void openLink(const PushNotification& n);

    bool m_active = false;
    std::shared_ptr<IURLHandler> m_urlHandler;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
