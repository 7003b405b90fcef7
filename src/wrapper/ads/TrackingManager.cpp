/*
 * Sends the wrapper's events to up to two analytics services through one instance, built on first
 * use. The constructor reads the settings "ana" and "flr" and turns on one service for each that
 * is present and works; the two flags then decide where later events go. One service gets an event
 * by name, the other gets the same name as a screen view.
 */
#include "wrapper/ads/TrackingManager.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/AnalyticsSDK.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <exception>

namespace wr {
namespace {

// An analytics call must never cost the caller anything: a service that
// throws after it started is written to the trace and the event is lost.
template <class Fn>
void guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        rt::log(std::string("[TrackingManager] ") + what + " failed: " + e.what());
    } catch (...) {
        rt::log(std::string("[TrackingManager] ") + what + " failed");
    }
}

// The role is looked up inside guarded, or inside the constructor's try block, so a lookup that
// throws is caught as well.
IEventAnalytics& events() { return Role<IEventAnalytics>::get(); }
IWebAnalytics& web() { return Role<IWebAnalytics>::get(); }

}  // namespace

std::unique_ptr<TrackingManager> TrackingManager::s_instance;

TrackingManager::TrackingManager() {
    textDebug("Checking if we should create Google Analytic Tracking");
    if (const auto ana = ALSettings::getSetting("ana")) {
        textDebug("Checking if its supported.");
        bool supported = false;
        // If the check throws, supported keeps its false and the service stays off.
        guarded("web analytics check", [&] { supported = web().isSupported(); });
        if (supported) {
            textDebug("Google-Analytics is supported.  Creating instance and logging GameLaunch.");
            // The id has to be stored before screenView, which passes it on and does not test
            // m_useGoogle itself.
            m_trackingId = *ana;
            m_useGoogle = true;
            screenView("GameLaunch");
        } else {
            textDebug("No supported.  Most likely extension is not enabled.");
        }
    }

    textDebug("Checking if we should create Flurry Tracking");
    if (const auto flr = ALSettings::getSetting("flr")) {
        try {
            events().startSession(*flr);
            textDebug("Flurry init complete.");
            // Set only after startSession has returned, so a failed start leaves the flag as it
            // was and the constructor still completes.
            m_useFlurry = true;
        } catch (...) {
            // The key itself never reaches the debug text.
            textDebug("Problem setting up flurry.");
        }
    }
}

TrackingManager::~TrackingManager() = default;

TrackingManager& TrackingManager::getInstance() {
    if (!s_instance) {
        // Set only once the constructor has finished, as the one instance.
        std::unique_ptr<TrackingManager> made(new TrackingManager());
        // If the constructor throws, s_instance stays empty and the next call tries again.
        s_instance = std::move(made);
    }
    return *s_instance;
}

// The next call builds a new instance, which reads the settings again and can repeat GameLaunch.
void TrackingManager::resetForTests() { s_instance.reset(); }

void TrackingManager::trackCustomEvent(const std::string& data) { getInstance().track(data); }

void TrackingManager::trackCustomEventWithParams(const std::string& event, const nlohmann::json& params) {
    getInstance().trackWithParams(event, params);
}

void TrackingManager::endSession() { getInstance().end(); }

void TrackingManager::screenView(const std::string& name) {
    guarded("screen view", [&] { web().trackScreenView(m_trackingId, name); });
}

void TrackingManager::track(const std::string& data) {
    textDebug("TrackingManager: " + data);
    if (m_useFlurry) guarded("event", [&] { events().logEvent(data); });
    if (m_useGoogle) screenView(data);
}

void TrackingManager::trackWithParams(const std::string& event, const nlohmann::json& params) {
    textDebug("TrackingManager:: trackCustomEventWithParams - " + event);
    if (m_useFlurry) {
        guarded("event", [&] {
            // Only a JSON null counts as no parameters; an empty object still takes the overload
            // with params.
            if (params.is_null()) {
                events().logEvent(event);
            } else {
                events().logEvent(event, params);
            }
        });
    }
    // The screen view carries the name alone, so the parameters reach only the event service.
    if (m_useGoogle) screenView(event);
}

void TrackingManager::end() {
    if (m_useFlurry) guarded("end of session", [&] { events().endSession(); });
}

}  // namespace wr
