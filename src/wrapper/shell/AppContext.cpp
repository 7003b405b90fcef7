/*
 * Builds the store context for a run: a setting picks a factory, which sets the platform number
 * and its store's differences and then calls commonSetup. That step derives the advert addresses
 * from the platform name and arranges the reading of directLinks.xml, at once or on a later loop
 * turn. The links found for this platform are then searched by package name and opened through the
 * context's URL handler. Until that read has happened the link list is empty, so a lookup finds
 * nothing.
 */
#include "wrapper/shell/AppContext.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <pugixml.hpp>

#include <map>

namespace wr {

namespace PlatformType {

std::string platformToString(int id) {
    // Indexed by the PlatformType numbers, so the order here must follow those constants: 0 gives
    // "nook", 15 gives "mobile8", while -1 and 17 give "unknown". The names also select advert
    // files and store-link elements, so changing one changes which data is found.
    static const char* const kNames[] = {"nook",       "amazon", "desktop", "samsung", "appworld", "nabi",
                                         "googleplay", "ark",    "snappcloud", "ios",  "meep",     "mobiroo",
                                         "tstore",     "synapsy", "appebee", "mobile8", "opera"};
    if (id < 0 || id >= static_cast<int>(std::size(kNames))) return "unknown";
    return kNames[id];
}

}  // namespace PlatformType

namespace {

// A larger store-links file is taken as unreadable rather than read whole.
constexpr std::uintmax_t kMaxDirectLinksBytes = 8u * 1024u * 1024u;

std::string amazonWebLink() { return ServiceAddresses::current().amazonStore + "/gp/mas/dl/android?p="; }

}  // namespace

// Starting values for every store: factories that need another URL handler replace this one
// afterwards.
AppContext::AppContext() : urlHandler(std::make_shared<StandardURLHandler>()), moreGamesBaseURL(ServiceAddresses::current().moreGames) {}

AppContext::~AppContext() = default;

// Sets what commonSetup depends on: the platform number decides the derived names, and the
// application id goes into the referrer. Factories therefore start here and adjust the result.
std::unique_ptr<AppContext> AppContext::make(int platformId, const ContextEnv& env) {
    auto c = std::make_unique<AppContext>();
    c->platform = platformId;
    c->m_applicationId = env.applicationId;
    return c;
}

// Must come after a factory's own settings, because without a clock the links are read inside this
// call. The platform name is put into both advert addresses: for number 1 the local one becomes
// "ads/adverts-amazon.xml". Links are cleared and the loaded flag lowered first, so the state
// matches a read that is still to come.
void AppContext::commonSetup(const ContextEnv& env) {
    const std::string name = getPlatformName();
    inGameAdURL = ServiceAddresses::current().adSelector + "/selector/ads/?d=" + name;
    localAdURL = "ads/adverts-" + name + ".xml";
    directLinks.clear();
    m_directLinksLoaded = false;
    const std::filesystem::path file = env.installDir / "directLinks.xml";
    if (!env.clock) {
        readDirectLinks(file);
        return;
    }
    // Read on a later loop turn, as an asynchronous load would arrive; the
    // token drops the read when the context has gone by then.
    env.clock->setTimeout(0, [this, file] { readDirectLinks(file); }, m_life);
}

void AppContext::readDirectLinks(const std::filesystem::path& file) {
    // Raised before the attempt, so it means "tried", not "succeeded": after a missing, oversized
    // or malformed file it is true and the list stays empty.
    m_directLinksLoaded = true;
    // Links are followed: an install folder may link its data files in.
    const rt::FileRead read = rt::readRegularFile(file, kMaxDirectLinksBytes, rt::Links::Follow);
    if (!read.ok()) {
        if (read.status == rt::FileRead::Status::TooLarge) rt::log("[AppContext] " + file.string() + " is too large to be store links");
        textDebug("Error loading direct link XML.");
        return;
    }
    const std::string& text = read.bytes;
    textDebug("links loaded");
    pugi::xml_document doc;
    // Auto-detection skips a byte-order mark.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // A document can parse and still have no root element; both cases end here with no links
    // added.
    if (!parsed || !doc.document_element()) {
        textDebug("Could not parse direct link xml data.");
        return;
    }
    const std::string name = getPlatformName();
    // Begins with '&', so it extends a query the link already has. With the flag set and
    // application id "b", a uri ending in "?id=a" becomes "?id=a&referrer=utm_source%3Db". Without
    // the flag the links are kept as written.
    const std::string referrer = m_useReferrerInDirectLinks ? "&referrer=utm_source%3D" + m_applicationId : std::string();
    // The root element may have any name; only its children named after this platform count, for
    // example "amazon" for number 1. Several such elements add up in file order, which matters
    // because findDirectLink returns the first match. A missing attribute is stored as empty text.
    for (pugi::xml_node platformNode : doc.document_element().children(name.c_str())) {
        for (pugi::xml_node link : platformNode.children("link")) {
            directLinks.emplace_back(link.attribute("name").as_string(""), std::string(link.attribute("uri").as_string("")) + referrer);
        }
    }
}

// The pointer refers into directLinks, so it holds only until that vector is changed. The read
// scheduled by commonSetup appends to it, so don't keep a result across loop turns.
const AppPurchasePageLinks* AppContext::findDirectLink(const std::string& packageName) const {
    for (const AppPurchasePageLinks& l : directLinks)
        if (l.packageName == packageName) return &l;
    return nullptr;
}

bool AppContext::openDirectLink(const std::string& packageName) const {
    const AppPurchasePageLinks* link = findDirectLink(packageName);
    if (!link) return false;
    // True reports that a link was found, even when there is no handler to open it.
    if (urlHandler) urlHandler->handleURL(SimpleURL::parseString(link->url));
    return true;
}

// ------------------------------------------------------------- factories

std::unique_ptr<AppContext> AppContext::nookContext(const ContextEnv& env) {
    auto c = make(PlatformType::NOOK, env);
    c->urlHandler = std::make_shared<NookURLHandler>();
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::amazonContext(const ContextEnv& env) {
    auto c = make(PlatformType::AMAZON, env);
    c->defaultDirectLink = amazonWebLink();
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::appWorldContext(const ContextEnv& env) {
    auto c = make(PlatformType::APPWORLD, env);
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::nabiContext(const ContextEnv& env) {
    auto c = make(PlatformType::NABI, env);
    c->urlHandler = std::make_shared<NabiURLHandler>();
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::arkContext(const ContextEnv& env) {
    auto c = make(PlatformType::ARK, env);
    c->useMoreGames = false;
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::mobil8Context(const ContextEnv& env) {
    // The setting is spelled "mobil8", but the platform name is "mobile8", so the advert file is
    // "ads/adverts-mobile8.xml" and the links come from "mobile8" elements.
    auto c = make(PlatformType::MOBILE8, env);
    c->useMoreGames = false;
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::operaContext(const ContextEnv& env) {
    auto c = make(PlatformType::OPERA, env);
    c->defaultDirectLink = ServiceAddresses::current().operaStore + "/en_ua/?package=";
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::mobirooContext(const ContextEnv& env) {
    // Mobiroo builds identify as the Ark store everywhere, but keep the web
    // more-games page.
    auto c = make(PlatformType::ARK, env);
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::meepContext(const ContextEnv& env) {
    auto c = make(PlatformType::MEEP, env);
    c->defaultDirectLink = "meepstore://details?id=";
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::tstoreContext(const ContextEnv& env) {
    auto c = make(PlatformType::TSTORE, env);
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::synapsyContext(const ContextEnv& env) {
    auto c = make(PlatformType::SYNAPSY, env);
    c->defaultDirectLink = ServiceAddresses::current().synapsyStore + "/znqmobile/apk/";
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::googlePlayContext(const ContextEnv& env) {
    auto c = make(PlatformType::GOOGLEPLAY, env);
    c->defaultDirectLink = ServiceAddresses::current().googlePlayStore + "/store/apps/details?id=";
    // Has to be set before commonSetup: with no clock, readDirectLinks runs inside that call and
    // would build the links without the referrer.
    c->m_useReferrerInDirectLinks = true;
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::snappCloudContext(const ContextEnv& env) {
    auto c = make(PlatformType::SNAPPCLOUD, env);
    c->urlHandler = std::make_shared<SnappCloudURLHandler>();
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::iOSContext(const ContextEnv& env) {
    auto c = make(PlatformType::IOS, env);
    c->urlHandler = std::make_shared<iOSURLHandler>();
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::samsungContext(const ContextEnv& env) {
    auto c = make(PlatformType::SAMSUNG, env);
    c->defaultDirectLink = "samsungapps://ProductDetail/";
    c->commonSetup(env);
    return c;
}

std::unique_ptr<AppContext> AppContext::desktopContext(const ContextEnv& env) {
    auto c = make(PlatformType::DESKTOP, env);
    c->defaultDirectLink = amazonWebLink();
    // AppController checks this flag before it asks for a test console.
    c->testing = true;
    c->commonSetup(env);
    return c;
}

// Looks the setting up by exact, case-sensitive text, runs the chosen factory and then writes its
// debug line. Without a clock, the messages about the links file therefore come before that line.
std::unique_ptr<AppContext> AppContext::fromSetting(const std::optional<std::string>& ctxRaw, const ContextEnv& env) {
    using Factory = std::unique_ptr<AppContext> (*)(const ContextEnv&);
    struct Choice {
        Factory factory;
        const char* debugLine;
    };
    // Keys are setting values, not platform names, and several may share a factory. "appebee"
    // gives a Google Play context whose getPlatformName() is "googleplay", so it also uses that
    // store's adverts and links; only the debug line tells the two apart.
    static const std::map<std::string, Choice> kChoices = {
        {"nook", {&AppContext::nookContext, "Nook Context"}},
        {"nookhub", {&AppContext::nookContext, "NookHub Context"}},
        {"amazon", {&AppContext::amazonContext, "Amazon Context"}},
        {"appworld", {&AppContext::appWorldContext, "AppWorld Context"}},
        {"nabi", {&AppContext::nabiContext, "Nabi Context"}},
        {"googleplay", {&AppContext::googlePlayContext, "Google Context"}},
        {"appebee", {&AppContext::googlePlayContext, "appebee Context"}},
        {"tstore", {&AppContext::tstoreContext, "tStore Context"}},
        {"ark", {&AppContext::arkContext, "Ark Context"}},
        {"meep", {&AppContext::meepContext, "Meep Context"}},
        {"mobil8", {&AppContext::mobil8Context, "Mobil8 Context"}},
        {"opera", {&AppContext::operaContext, "Opera Context"}},
        {"synapsy", {&AppContext::synapsyContext, "Synapsy"}},
        {"mobiroo", {&AppContext::mobirooContext, "Ark Context"}},
        {"samsung", {&AppContext::samsungContext, "Samsung Context"}},
        {"desktop", {&AppContext::desktopContext, "Desktop Context"}},
        {"snappcloud", {&AppContext::snappCloudContext, "SnappCloud Context Created"}},
        {"ios", {&AppContext::iOSContext, "iOS Context Created"}},
    };
    // Stays in force when the setting is missing or not in the table, so the run gets the desktop
    // context with testing on.
    Choice choice{&AppContext::desktopContext, "Unkown Context"};
    if (ctxRaw)
        if (auto it = kChoices.find(*ctxRaw); it != kChoices.end()) choice = it->second;
    auto context = choice.factory(env);
    textDebug(choice.debugLine);
    return context;
}

}  // namespace wr
