#pragma once
// The device side of the hosted push-notification service. On this platform
// there is none: the default reports push as unsupported, so the push
// manager stays inactive. Tests install a recording client that queues its
// events and hands them over on a loop turn (deliver), never inside a call.

#include "wrapper/platform/Role.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wr {

struct PushNotification {
    std::string payload;  // the raw payload as received
    std::string badge;
    std::string title;
    // The notification's custom data (keys with text values).
    std::map<std::string, std::string> customData;
};

struct PushHandlers {
    std::function<void(const std::string& token)> onRegistered;
    std::function<void(const std::string& errorId, const std::string& errorText)> onRegistrationFailed;
    // Arrived while the app is in the foreground.
    std::function<void(const PushNotification&)> onForeground;
    // The app was opened or brought back by a tap on the notification.
    std::function<void(const PushNotification&)> onResumed;
    // The notification's alert was closed by the user.
    std::function<void(const PushNotification&)> onAlertDismissed;
};

class IPushClient {
public:
    virtual ~IPushClient() = default;
    virtual bool isSupported() = 0;
    // Whether the user has notifications switched on for the app.
    virtual bool areNotificationsAvailable() = 0;
    virtual void init(const std::string& appId, const std::string& senderId, bool registerNow) = 0;
    virtual void setHandlers(PushHandlers handlers) = 0;

    static std::shared_ptr<IPushClient> platformDefault();
};

}  // namespace wr
