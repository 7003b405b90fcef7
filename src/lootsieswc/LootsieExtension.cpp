/*
 * Passes each call to the native rewards extension through one guarded helper, so that neither a
 * missing context nor an exception reaches the caller.
 */
#include "lootsieswc/LootsieExtension.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/NativeExtensions.hpp"

#include <exception>
#include <vector>

namespace wr {
namespace {

void guardedCall(ExtensionContext* context, const char* name, const std::vector<ExtValue>& args) {
    if (!context) return;
    try {
        context->call(name, args);
    } catch (const std::exception& e) {
        // Catches what does not derive from std::exception too; there is then no message to log.
        rt::log(std::string("[LootsieExtension] ") + name + " failed: " + e.what());
    } catch (...) {
        rt::log(std::string("[LootsieExtension] ") + name + " failed");
    }
}

}  // namespace

LootsieExtension::LootsieExtension() : m_context(ExtensionRegistry::create(EXTENSION_ID, "")) {}

LootsieExtension::~LootsieExtension() = default;

void LootsieExtension::init(const std::optional<std::string>& key) {
    // A missing key travels as a null value, which keeps it distinct from an empty string.
    guardedCall(m_context.get(), "initFunctionKey", {key ? ExtValue(*key) : ExtValue(nullptr)});
}

void LootsieExtension::awardAchievement(const std::string& achievementId, const std::string& positionId) {
    // The position is sent as the second argument even when it is empty.
    guardedCall(m_context.get(), "showAchievementFunctionKey", {ExtValue(achievementId), ExtValue(positionId)});
}

void LootsieExtension::showWebView() { guardedCall(m_context.get(), "showWebViewFunctionKey", {}); }

}  // namespace wr
