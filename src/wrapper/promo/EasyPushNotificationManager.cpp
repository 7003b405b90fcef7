/*
 * Turns push on when the client supports it and the setting holds usable ids, then reacts to the
 * client's events. The constructor runs its checks in order, and a run that fails one leaves
 * m_active false and attaches no handlers. An event passes a life check in its handler and an
 * m_active check in the method it reaches. Opened and dismissed notifications both end in
 * openLink, which filters the link before the URL handler gets it; foreground ones are just
 * logged.
 */
#include "wrapper/promo/EasyPushNotificationManager.hpp"

#include "wrapper/platform/PlatformOpener.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <cctype>

namespace wr {
namespace {

// Checks the shape alone: 36 characters, dashes at 8, 13, 18 and 23, hex digits of either case
// elsewhere. The version digit is not looked at.
bool isUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters: isxdigit is undefined for a negative char, which a byte above 0x7F can
        // be.
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

bool isSenderNumber(const std::string& s) {
    if (s.size() != 12) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Looks for bytes 0x00 to 0x1F and 0x7F. Bytes from 0x80 up pass, so UTF-8 text is not refused.
bool hasControlCharacter(const std::string& s) {
    for (const char ch : s) {
        // Where char is signed, an uncast UTF-8 byte such as 0xC3 would be negative and count as
        // below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

void notificationLines(const char* what, const PushNotification& n) {
    textDebug(std::string(what) + " payload:" + n.payload);
    textDebug(std::string(what) + " badge:" + n.badge + " title:" + n.title);
}

}  // namespace

EasyPushNotificationManager* EasyPushNotificationManager::INSTANCE = nullptr;

EasyPushNotificationManager::EasyPushNotificationManager() {
    // Set ahead of the checks, so a manager that stays inactive can be reached here too.
    INSTANCE = this;
    IPushClient& client = Role<IPushClient>::get();
    if (!client.isSupported() || !client.areNotificationsAvailable()) {
        textDebug("Push is not supported or is turned off...");
        return;
    }
    // The default stands in for an absent id alone; one that is present but malformed fails the
    // UUID check and leaves push off.
    const std::string appId = ALSettings::getSubSetting(SETTING, "appId").value_or(DEFAULT_APP_ID);
    const std::optional<std::string> sender = ALSettings::getSubSetting(SETTING, "sender");
    if (!isUuid(appId)) {
        textDebug("Push is not configured: the application id is not a UUID");
        return;
    }
    if (!sender || !isSenderNumber(*sender)) {
        textDebug("Push is not configured: no 12-digit sender number in the setting psh");
        return;
    }
    client.init(appId, *sender, true);

    // Set before the handlers are attached, because the on... methods drop whatever arrives while
    // it is false.
    m_active = true;
    // The handlers outlive nothing: a late event after this manager is gone
    // is dropped.
    std::weak_ptr<const int> life = m_life;
    // Holds a weak reference, so the handlers do not keep m_life alive; it expires with the
    // manager, and this is then no longer used.
    auto self = [this, life]() -> EasyPushNotificationManager* { return life.expired() ? nullptr : this; };
    PushHandlers h;
    h.onRegistered = [self](const std::string& t) {
        if (auto* m = self()) m->onRegistered(t);
    };
    h.onRegistrationFailed = [self](const std::string& id, const std::string& text) {
        if (auto* m = self()) m->onRegistrationFailed(id, text);
    };
    h.onForeground = [self](const PushNotification& n) {
        if (auto* m = self()) m->onForeground(n);
    };
    h.onResumed = [self](const PushNotification& n) {
        if (auto* m = self()) m->onResumed(n);
    };
    h.onAlertDismissed = [self](const PushNotification& n) {
        if (auto* m = self()) m->onAlertDismissed(n);
    };
    client.setHandlers(std::move(h));
    if (KTGameWrapper::ctx) m_urlHandler = KTGameWrapper::ctx->urlHandler;
}

EasyPushNotificationManager::~EasyPushNotificationManager() {
    // Compares first, so destroying an older manager does not clear the pointer to a newer one.
    if (INSTANCE == this) INSTANCE = nullptr;
}

void EasyPushNotificationManager::onRegistered(const std::string&) {
    if (!m_active) return;
    // The token's value is kept out of the log.
    textDebug("Push registration token received");
}

void EasyPushNotificationManager::onRegistrationFailed(const std::string& errorId, const std::string& errorText) {
    if (!m_active) return;
    textDebug("reg failed: " + errorId + "=" + errorText);
}

void EasyPushNotificationManager::onForeground(const PushNotification& n) {
    if (!m_active) return;
    notificationLines("Push received", n);
}

void EasyPushNotificationManager::onResumed(const PushNotification& n) {
    if (!m_active) return;
    notificationLines("Push opened the app", n);
    for (const auto& [key, value] : n.customData) textDebug("Push data " + key + ":" + value);
    openLink(n);
}

void EasyPushNotificationManager::onAlertDismissed(const PushNotification& n) {
    if (!m_active) return;
    notificationLines("Push alert closed", n);
    openLink(n);
}

// A notification without a "link" entry is normal and returns silently; a refused link leaves a
// log line.
void EasyPushNotificationManager::openLink(const PushNotification& n) {
    const auto it = n.customData.find("link");
    if (it == n.customData.end()) return;
    const std::string& link = it->second;
    // A link with a line break or other control character is refused whatever its scheme.
    if (hasControlCharacter(link) || !isAllowedLinkScheme(linkScheme(link))) {
        textDebug("Push link refused: its scheme is not one the app opens");
        return;
    }
    if (m_urlHandler) m_urlHandler->handleURL(SimpleURL::parseString(link));
}

}  // namespace wr
