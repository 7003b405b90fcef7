/*
 * Supplies the analytics roles where neither service exists: starting event analytics throws, web
 * analytics reports itself unsupported, and the remaining calls do nothing.
 */
#include "wrapper/platform/AnalyticsSDK.hpp"

#include <stdexcept>

namespace wr {
namespace {

class NoEventAnalytics final : public IEventAnalytics {
public:
    // The throw is the only sign that the service is off, since logEvent and endSession accept
    // their calls silently.
    void startSession(const std::string&) override {
        throw std::runtime_error("event analytics are not available on this platform");
    }
    void logEvent(const std::string&) override {}
    void logEvent(const std::string&, const nlohmann::json&) override {}
    void endSession() override {}
};

class NoWebAnalytics final : public IWebAnalytics {
public:
    bool isSupported() override { return false; }
    void trackScreenView(const std::string&, const std::string&) override {}
};

}  // namespace

std::shared_ptr<IEventAnalytics> IEventAnalytics::platformDefault() { return std::make_shared<NoEventAnalytics>(); }
std::shared_ptr<IWebAnalytics> IWebAnalytics::platformDefault() { return std::make_shared<NoWebAnalytics>(); }

}  // namespace wr
