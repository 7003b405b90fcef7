/*
 * Sends a link to the platform's opener or, when its scheme names a store with a native call, to
 * that call. The handlers get the link already split by SimpleURL, compare its protocol, and pass
 * on either the rest or the rebuilt whole. Those that count links do so first, through
 * countLink().
 */
#include "wrapper/shell/URLHandlers.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/NookShop.hpp"
#include "wrapper/platform/PlatformOpener.hpp"
#include "wrapper/services/Statistics.hpp"
#include "wrapper/services/WrapperTools.hpp"
#include "wrapper/shell/AndroidOS.hpp"
#include "wrapper/shell/Debug.hpp"

#include <exception>

namespace wr {
namespace {

constexpr int kStatHandleUrl = 6;

// Sent before the link opens; a statistic that fails never stops the link.
void countLink(const SimpleURL& url) {
    try {
        statistics().logStat(kStatHandleUrl, url.rest);
    } catch (const std::exception& e) {
        rt::log(std::string("[links] statistic not sent: ") + e.what());
    } catch (...) {
        rt::log("[links] statistic not sent");
    }
}

// An exact, case-sensitive match; a link without a protocol matches no scheme.
bool hasScheme(const SimpleURL& url, const char* scheme) { return url.protocol && *url.protocol == scheme; }

void openOnPlatform(const SimpleURL& url) { openPlatformLink(url.rebuild()); }

}  // namespace

SimpleURL SimpleURL::parseString(const std::string& url) {
    // A link starting with "://" gets an empty protocol, not a missing one, so rebuild() still
    // returns it unchanged.
    const auto at = url.find("://");
    if (at == std::string::npos) return SimpleURL(std::nullopt, url);
    return SimpleURL(url.substr(0, at), url.substr(at + 3));
}

std::string SimpleURL::rebuild() const { return protocol ? *protocol + "://" + rest : rest; }

void StandardURLHandler::handleURL(const SimpleURL& url) {
    countLink(url);
    openOnPlatform(url);
}

void NookURLHandler::handleURL(const SimpleURL& url) {
    countLink(url);
    if (hasScheme(url, "nookdetails")) {
        Role<INookShop>::get().showProductDetails(url.rest);
        return;
    }
    openOnPlatform(url);
}

void NabiURLHandler::handleURL(const SimpleURL& url) {
    countLink(url);
    if (hasScheme(url, "nabidetails")) {
        textDebug("opening package:" + url.rest);
        WrapperTools::launchNabiStore(url.rest);
        return;
    }
    openOnPlatform(url);
}

void SnappCloudURLHandler::handleURL(const SimpleURL& url) {
    // Unlike the Nook and Nabi calls, which take only the rest, the intent gets the whole link
    // with its scheme.
    if (hasScheme(url, "appplace")) {
        const std::string link = url.rebuild();
        AndroidOS::launchViewIntent(link);
        textDebug(link);
        return;
    }
    openOnPlatform(url);
}

void iOSURLHandler::handleURL(const SimpleURL& url) { openOnPlatform(url); }

}  // namespace wr
