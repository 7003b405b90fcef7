#pragma once
// The one door for the wrapper's custom analytics events. Two outside
// services may stand behind it, each switched on by a descriptor setting:
// event analytics ("flr", the API key) receives every event by name, with
// its parameters when it has some; web analytics ("ana", the tracking id)
// receives every event as a screen view of the same name. With neither
// setting an event only reaches the debug text.
//
// Every operation is static and acts on the single instance, which the
// wrapper's start-up makes first of all its services; a call that comes
// earlier makes it on the spot with the same settings.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace wr {

class TrackingManager final {
public:
    static TrackingManager& getInstance();

    static void trackCustomEvent(const std::string& data);
    // Null params send a plain event to the event-analytics service; the
    // web-analytics service never sees parameters.
    static void trackCustomEventWithParams(const std::string& event, const nlohmann::json& params);
    // Ends the event-analytics run (on quitting); later events still reach
    // the web-analytics service.
    static void endSession();

    bool useFlurry() const { return m_useFlurry; }
    bool useGoogle() const { return m_useGoogle; }

    // Drops the instance so the next use reads the settings again (tests).
    static void resetForTests();

    ~TrackingManager();
    TrackingManager(const TrackingManager&) = delete;
    TrackingManager& operator=(const TrackingManager&) = delete;

private:
    TrackingManager();

    void track(const std::string& data);
    void trackWithParams(const std::string& event, const nlohmann::json& params);
    void end();
    void screenView(const std::string& name);

    static std::unique_ptr<TrackingManager> s_instance;

    bool m_useFlurry = false;
    bool m_useGoogle = false;
    std::string m_trackingId;
};

}  // namespace wr
