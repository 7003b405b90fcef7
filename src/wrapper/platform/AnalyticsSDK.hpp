#pragma once
// The two outside analytics services as platform roles. On a phone each is
// a vendor SDK behind a native extension; on this platform neither exists:
// the event-analytics start throws and the web-analytics service reports
// itself unsupported, which sends the analytics facade down its own
// "service off" paths. Tests install recording fakes.

#include "wrapper/platform/Role.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace wr {

// Named events, optionally with a parameter object.
class IEventAnalytics {
public:
    virtual ~IEventAnalytics() = default;
    // Throws when the service cannot start (missing, unsupported, bad key).
    virtual void startSession(const std::string& apiKey) = 0;
    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, const nlohmann::json& params) = 0;
    virtual void endSession() = 0;

    static std::shared_ptr<IEventAnalytics> platformDefault();
};

// Screen views, reported through a tracker made for a tracking id.
class IWebAnalytics {
public:
    virtual ~IWebAnalytics() = default;
    virtual bool isSupported() = 0;
    // Obtains the tracker for trackingId and sends one screen view with it.
    virtual void trackScreenView(const std::string& trackingId, const std::string& screenName) = 0;

    static std::shared_ptr<IWebAnalytics> platformDefault();
};

}  // namespace wr
