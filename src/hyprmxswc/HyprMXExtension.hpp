#pragma once
// The partner's facade over its HyprMX offers extension ("com.znq.HyprMX").
// Readiness answers arrive as status events ("offersAvailable",
// "noOffersAvailable", "error"); the outcome of a shown offer arrives as an
// application invoke whose first argument names it. Both are dispatched on
// the facade as events of that name. Without the extension the facade
// cannot be made (the constructor throws).

#include "runtime/EventDispatcher.hpp"
#include "wrapper/platform/NativeExtensions.hpp"

#include <memory>
#include <string>
#include <vector>

namespace wr {

class HyprMXExtension final : public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "com.znq.HyprMX";

    static constexpr const char* EVENT_OFFER_AVAILABLE = "offersAvailable";
    static constexpr const char* EVENT_NO_OFFERS_AVAILABLE = "noOffersAvailable";
    static constexpr const char* EVENT_ERROR = "error";
    static constexpr const char* EVENT_NO_CONTENT_AVAILABLE = "onNoContentAvailable";
    static constexpr const char* EVENT_OFFER_CANCELLED = "onOfferCancelled";
    static constexpr const char* EVENT_OFFER_COMPLETED = "onOfferCompleted";
    static constexpr const char* EVENT_USER_OPTED_OUT = "onUserOptedOut";

    HyprMXExtension();
    ~HyprMXExtension() override;
    HyprMXExtension(const HyprMXExtension&) = delete;
    HyprMXExtension& operator=(const HyprMXExtension&) = delete;

    // Extension calls; an error of the native side is logged and dropped.
    void init(const std::string& distributorId, const std::string& propertyId);
    void overrideUserId(const std::string& userId);
    void prepare();
    void show();

    // The application was invoked (by the platform or a test) with these
    // arguments; every live facade dispatches the first one as an event.
    static void applicationInvoked(const std::vector<std::string>& args);

private:
    void callGuarded(const std::string& name, const std::vector<ExtValue>& args);
    void onInvoke(const std::vector<std::string>& args);

    std::shared_ptr<ExtensionContext> m_context;
    std::uint64_t m_statusListener = 0;
};

}  // namespace wr
