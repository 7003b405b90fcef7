/*
 * Forwards calls to the native offers extension and turns its two kinds of answer into events on
 * the facade. Status events reach the one facade whose context raised them, while application
 * invokes go to every facade in a shared list. The constructor joins that list and the destructor
 * leaves it.
 */
#include "hyprmxswc/HyprMXExtension.hpp"

#include "runtime/Event.hpp"
#include "wrapper/shell/Debug.hpp"

#include <algorithm>
#include <stdexcept>

namespace wr {

namespace {

std::vector<HyprMXExtension*>& liveFacades() {
    static std::vector<HyprMXExtension*> v;
    return v;
}

}  // namespace

HyprMXExtension::HyprMXExtension() : m_context(ExtensionRegistry::create(EXTENSION_ID, "")) {
    // Thrown before the listener and the list entry exist, so a failed construction leaves nothing
    // to undo.
    if (!m_context) throw std::runtime_error("the HyprMX extension is not available");
    // The listener captures this, so the destructor has to remove it. Codes other than these three
    // are ignored.
    m_statusListener = m_context->addStatusListener([this](const ExtStatusEvent& e) {
        if (e.code == EVENT_OFFER_AVAILABLE || e.code == EVENT_NO_OFFERS_AVAILABLE || e.code == EVENT_ERROR) {
            rt::Event ev(e.code);
            dispatchEvent(ev);
        }
    });
    liveFacades().push_back(this);
}

HyprMXExtension::~HyprMXExtension() {
    auto& v = liveFacades();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (m_context) m_context->removeStatusListener(m_statusListener);
}

void HyprMXExtension::callGuarded(const std::string& name, const std::vector<ExtValue>& args) {
    try {
        m_context->call(name, args);
    } catch (const std::exception& e) {
        textDebug("HyprMX " + name + " failed: " + e.what());
    }
}

void HyprMXExtension::init(const std::string& distributorId, const std::string& propertyId) {
    callGuarded("initFunctionKey", {distributorId, propertyId});
}
void HyprMXExtension::overrideUserId(const std::string& userId) { callGuarded("overrideFunctionKey", {userId}); }
void HyprMXExtension::prepare() { callGuarded("prepareFunctionKey", {}); }
void HyprMXExtension::show() { callGuarded("showFunctionKey", {}); }

void HyprMXExtension::applicationInvoked(const std::vector<std::string>& args) {
    // A copy: a listener may make or drop a facade.
    const std::vector<HyprMXExtension*> facades = liveFacades();
    for (HyprMXExtension* f : facades) {
        // The list is looked up again before each call, because an earlier listener may have
        // destroyed this facade. Until it is found there, the pointer is only compared, not
        // followed.
        const auto& live = liveFacades();
        if (std::find(live.begin(), live.end(), f) != live.end()) f->onInvoke(args);
    }
}

void HyprMXExtension::onInvoke(const std::vector<std::string>& args) {
    // Without a first argument there is no event name to dispatch.
    if (args.empty()) return;
    rt::Event ev(args.front());
    dispatchEvent(ev);
}

}  // namespace wr
