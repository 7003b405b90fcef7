/*
 * Turns analytics calls into lines of text that a test can compare in order, with public flags
 * that script a failing session start or an unsupported platform. The two recorders share nothing,
 * so the order of calls between them is not kept.
 */
#pragma once
// Recording stand-ins for the two analytics services.

#include "wrapper/platform/AnalyticsSDK.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace wr::fakes {

// Records "start(key)", "event(name)", "event(name,{params})" and "end()".
class RecordingEventAnalytics final : public IEventAnalytics {
public:
    void startSession(const std::string& apiKey) override {
        calls.push_back("start(" + apiKey + ")");
        // Thrown after the line is recorded, so a failed start still shows in calls.
        if (failStart) throw std::runtime_error("bad key");
    }
    void logEvent(const std::string& name) override { calls.push_back("event(" + name + ")"); }
    void logEvent(const std::string& name, const nlohmann::json& params) override {
        // dump() writes compact JSON with keys sorted, not in insertion order: b=1 then a=2 under
        // "x" gives event(x,{"a":2,"b":1}).
        calls.push_back("event(" + name + "," + params.dump() + ")");
    }
    void endSession() override { calls.push_back("end()"); }

    std::vector<std::string> calls;
    bool failStart = false;
};

// Records "view(trackingId,name)".
class RecordingWebAnalytics final : public IWebAnalytics {
public:
    bool isSupported() override { return supported; }
    void trackScreenView(const std::string& trackingId, const std::string& screenName) override {
        calls.push_back("view(" + trackingId + "," + screenName + ")");
    }

    std::vector<std::string> calls;
    bool supported = true;
};

}  // namespace wr::fakes
