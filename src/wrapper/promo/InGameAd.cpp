/*
 * Fills an advert slot from an XML feed, shows one advert at a time and opens its link when
 * clicked. loadAndShowAd builds a scaled container and asks for the selector's feed or the
 * packaged one; the answer ends in onFeedLoaded or onFeedError, and a selector that fails or holds
 * no advert leads to the packaged feed. Ownership moves with visibility: container and rotator
 * belong to the slot while off the display list and to their parent while on it. Raw pointers are
 * kept beside them, so the container is reached through container(), which checks its life token.
 */
#include "wrapper/promo/InGameAd.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/promo/HandCursor.hpp"
#include "wrapper/promo/PromoFiles.hpp"
#include "wrapper/services/Statistics.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace wr {
namespace {

// Limits in bytes, 1,048,576 for a feed and 8,388,608 for a picture; web requests and packaged
// reads get the same ones.
constexpr std::size_t kMaxFeedBytes = 1u * 1024u * 1024u;
constexpr std::size_t kMaxPictureBytes = 8u * 1024u * 1024u;
// A feed longer than this is cut: a slot shows one advert at a time, and a
// hostile feed must not make thousands of pictures load.
constexpr std::size_t kMaxAdverts = 64;

// The design size for landscape; loadAndShowAd swaps the two for any other orientation, giving 600
// by 1024.
constexpr float kLandscapeDesignW = 1024.0f, kLandscapeDesignH = 600.0f;

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isWebAddress(const std::string& url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

// The setting "ads" as the pictures' scale; 1 when absent or not a usable
// number.
float pictureScale() {
    // "0.5" gives half size. Zero, negative, infinite and NaN values fail the test below, while
    // text without a number or a number out of range makes stod throw; both ways end at the log
    // line and 1.
    const std::optional<std::string> raw = ALSettings::getSetting("ads");
    if (!raw) return 1.0f;
    try {
        std::size_t used = 0;
        const double v = std::stod(*raw, &used);
        if (std::isfinite(v) && v > 0) return static_cast<float>(v);
    } catch (const std::exception&) {
    }
    rt::log("[InGameAd] the setting \"ads\" is not a picture scale: " + raw->substr(0, 40) + "; using 1");
    return 1.0f;
}

// Statistics never stop what follows them.
void sendStat(int stat, const std::string& data) {
    // Callers go on to open a link or show the slot after this, so an exception of whatever type
    // ends here.
    try {
        statistics().logStat(stat, data);
    } catch (const std::exception& e) {
        rt::log(std::string("[InGameAd] statistic not sent: ") + e.what());
    } catch (...) {
        rt::log("[InGameAd] statistic not sent");
    }
}

// The cast is unchecked: the caller must know that the object really is a T. Ownership passes
// through, and null stays null.
template <class T>
std::unique_ptr<T> downcast(std::unique_ptr<rt::DisplayObject> object) {
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

}  // namespace

// ---------------------------------------------------------------- Advert

Advert::Advert(const pugi::xml_node& xml, std::shared_ptr<IURLHandler> urlHandler, std::string gameId,
               const HouseAdvertEnv& env)
    : m_id(xml.attribute("id").as_string("")),
      m_imageUrl(xml.attribute("imageUrl").as_string("")),
      m_link(xml.attribute("link").as_string("")),
      m_gameId(std::move(gameId)),
      m_urlHandler(std::move(urlHandler)),
      m_env(env) {
    useHandCursor(*this);
    addClickListener(*this, [this](rt::Event&) { follow(); }, this);
    // Needs the members set above. A packaged picture is read and decoded within this call; a web
    // picture is requested.
    loadImage();
}

Advert::~Advert() {
    // The request's callback holds a raw this, so it must not outlive the advert.
    if (m_request && m_env.http) m_env.http->cancel(m_request);
}

// Web addresses pass with the scheme in any case. Otherwise the text must begin with exactly
// "ads/" and go on with a bare name: "ads/a.png" can pass, while "ads/x/a.png" and "ads/.a.png"
// are refused.
bool Advert::isAllowedPicture(const std::string& imageUrl) {
    if (isWebAddress(imageUrl)) return true;
    static constexpr std::string_view kFolder = "ads/";
    if (imageUrl.compare(0, kFolder.size(), kFolder) != 0) return false;
    const std::string name = imageUrl.substr(kFolder.size());
    return FileStorage::isAcceptableName(name) && name.front() != '.' && name.find_first_of("/\\:") == std::string::npos;
}

// May be called again: a pending request is dropped first, so two answers cannot compete. The
// picture already shown stays until a new one has been decoded.
void Advert::loadImage() {
    if (m_request && m_env.http) m_env.http->cancel(m_request);
    m_request = 0;
    textDebug("loading ad");
    if (!isAllowedPicture(m_imageUrl)) {
        rt::log("[InGameAd] refused the advert picture \"" + m_imageUrl.substr(0, 200) +
                "\": neither a web address nor a name under ads/");
        return;
    }
    if (isWebAddress(m_imageUrl)) {
        if (!m_env.http) return;
        HttpRequest request = HttpRequest::get(m_imageUrl);
        request.maxBodyBytes = kMaxPictureBytes;
        m_request = m_env.http->send(std::move(request), [this](const HttpResult& r) {
            // Cleared before the result is handled, so loadingPicture() is false by then and the
            // destructor does not cancel a finished request.
            m_request = 0;
            if (r.ok())
                onPictureBytes(r.body);
            else
                onPictureFailed(r.error);
        });
        return;
    }
    const auto file = packagedDataFile(m_env.installDir, m_imageUrl);
    // This text is logged when packagedDataFile yields no file and nothing is read.
    std::string error = "refused name";
    const auto bytes = file ? readDataFile(*file, kMaxPictureBytes, &error) : std::nullopt;
    if (bytes)
        onPictureBytes(*bytes);
    else
        onPictureFailed(error);
}

void Advert::onPictureBytes(const std::string& bytes) {
    std::string error;
    rt::TexturePtr texture = decodePicture(m_env.renderer, bytes, &error);
    if (!texture) {
        textDebug("can't smooth ad");
        onPictureFailed(error);
        return;
    }
    // Comes after decoding, so bytes that do not decode leave the earlier picture in place.
    // Dropping the returned pointer destroys the old image.
    if (m_picture) removeChild(m_picture);
    auto image = std::make_unique<rt::Image>(texture);
    image->setScale(pictureScale());
    m_picture = add(std::move(image));
}

// A failure is logged and no more: the advert keeps its place in the rotation, and picture() does
// not change.
void Advert::onPictureFailed(const std::string& why) {
    rt::log("[InGameAd] advert picture " + m_imageUrl.substr(0, 200) + " not loaded: " + why);
}

// The statistic goes out first and is sent even when there is no handler to open the link.
void Advert::follow() {
    sendStat(STAT_ADVERT_FOLLOW, m_id);
    if (!m_urlHandler) {
        rt::log("[InGameAd] no URL handler for " + m_link.substr(0, 200));
        return;
    }
    m_urlHandler->handleURL(SimpleURL::parseString(m_link));
}

// ---------------------------------------------------------------- AdvertRotator

AdvertRotator::AdvertRotator(const std::vector<pugi::xml_node>& xml, std::shared_ptr<IURLHandler> urlHandler,
                             std::string gameId, const HouseAdvertEnv& env)
    : m_urlHandler(std::move(urlHandler)), m_gameId(std::move(gameId)) {
    // The two lists share their indexes: m_adverts[i] points to the advert that m_parked[i] owns.
    // While an advert is shown, its parked entry is null because the display list owns it.
    for (const pugi::xml_node& node : xml) {
        auto advert = std::make_unique<Advert>(node, m_urlHandler, m_gameId, env);
        m_adverts.push_back(advert.get());
        m_parked.push_back(std::move(advert));
    }
    if (!m_adverts.empty()) showAdvert(0);
}

AdvertRotator::~AdvertRotator() = default;

void AdvertRotator::showAdvert(int index) {
    const int n = static_cast<int>(m_adverts.size());
    if (n == 0) return;
    // With three adverts, next from index 2 asks for 3 and gets 0, and previous from 0 asks for -1
    // and gets 2. Anything further out lands on the same ends; it is not a modulo.
    if (index < 0) index = n - 1;
    if (index >= n) index = 0;
    if (m_current) {
        std::unique_ptr<rt::DisplayObject> removed = removeChild(m_current);
        // m_index still names the outgoing advert here, so it must not be overwritten until that
        // one is parked.
        const auto at = static_cast<std::size_t>(m_index);
        if (removed)
            m_parked[at] = downcast<Advert>(std::move(removed));
        else
            m_adverts[at] = nullptr;  // taken away by someone else: gone for good
        m_current = nullptr;
    }
    m_index = index;
    // The move empties the parked entry. If the entry is already null, nothing is shown, but
    // m_index has advanced, so the next call moves on from there.
    if (auto& parked = m_parked[static_cast<std::size_t>(index)]) m_current = add(std::move(parked));
}

void AdvertRotator::dispose() {
    textDebug("disposing ad rotator");
    // The pointers are forgotten before removeChildren destroys the shown advert. With m_adverts
    // empty, a later showAdvert does nothing.
    m_current = nullptr;
    m_adverts.clear();
    m_parked.clear();
    removeChildren();
    // Last: leaving a parent that owns the rotator destroys it.
    if (parent()) removeFromParent();
}

// ---------------------------------------------------------------- InGameAd

InGameAd::InGameAd(rt::Stage& stage, const AppContext& context, std::string gameId, HouseAdvertEnv env)
    : log([](const std::string& text, int level) { rt::log(std::string(level >= 2 ? "[ERROR] " : "") + "[InGameAd] " + text); }),
      m_stage(&stage),
      m_context(&context),
      m_gameId(std::move(gameId)),
      m_env(std::move(env)) {
    const rt::Services* services = rt::servicesOf(&stage);
    // Values the caller set are kept. The clock may still be null when the stage has no services,
    // and loadPackagedFeed allows for that; http is set from here on.
    if (!m_env.clock && services) m_env.clock = services->timers;
    if (!m_env.renderer && services) m_env.renderer = services->renderer;
    if (!m_env.http) m_env.http = &HttpClient::instance();
}

InGameAd::~InGameAd() {
    // The feed request and the timer call back through a raw this, so they are stopped first. A
    // container on the stage belongs to the stage and has to be taken off explicitly.
    cancelFeed();
    if (rt::Sprite* c = container(); c && c->parent()) c->removeFromParent();
}

HouseAdvertFactory InGameAd::factory(std::filesystem::path installDir) {
    return [installDir](rt::Stage& stage, const AppContext& context, const std::string& gameId,
                        std::function<void(const std::string&, int)> hostLog) -> std::unique_ptr<IHouseAdvert> {
        // Just the folder is filled in; the constructor finds clock, renderer and HTTP client. An
        // empty hostLog leaves the default log in place.
        HouseAdvertEnv env;
        env.installDir = installDir;
        auto ad = std::make_unique<InGameAd>(stage, context, gameId, env);
        if (hostLog) ad->log = std::move(hostLog);
        return ad;
    };
}

// The stage may have destroyed the container it owned, which leaves m_container dangling. The life
// token tells, so use this instead of the raw pointer.
rt::Sprite* InGameAd::container() const {
    if (!m_container || m_containerLife.expired()) return nullptr;
    return m_container;
}

void InGameAd::write(const std::string& text, int level) const {
    if (log) log(text, level);
}

void InGameAd::loadAndShowAd(int xPos, int yPos) {
    // After shutdownAd the stage and context are null as well, so a slot that was shut down cannot
    // be started again.
    if (m_shutdown || !m_stage || !m_context) return;
    // A slot asked again starts over with a fresh container.
    cancelFeed();
    // Must come before the container goes: disposeRotator needs it alive to take the rotator out.
    disposeRotator();
    if (rt::Sprite* old = container(); old && old->parent()) old->removeFromParent();
    m_ownedContainer.reset();

    float sx = 1.0f, sy = 1.0f;
    // Without this setting value, position and size are used as given, at scale 1.
    if (ALSettings::getSetting("stg").value_or("") == "noScaleForced") {
        const bool landscape = KTGameWrapper::ORIENTATION == "landscape";
        const float designW = landscape ? kLandscapeDesignW : kLandscapeDesignH;
        const float designH = landscape ? kLandscapeDesignH : kLandscapeDesignW;
        // The axes scale independently. A landscape stage of 2048 by 900 gives 2048/1024 = 2 and
        // 900/600 = 1.5, so a slot at (100, 100) lands at (200, 150) and its contents are
        // stretched alike.
        sx = static_cast<float>(m_stage->stageWidth()) / designW;
        sy = static_cast<float>(m_stage->stageHeight()) / designH;
    }
    m_ownedContainer = std::make_unique<rt::Sprite>();
    m_ownedContainer->setName("houseAdvert");
    m_ownedContainer->setPosition(static_cast<float>(xPos) * sx, static_cast<float>(yPos) * sy);
    m_ownedContainer->setScaleX(sx);
    m_ownedContainer->setScaleY(sy);
    m_container = m_ownedContainer.get();
    // Taken while the container is surely alive; container() relies on it once the stage has
    // become the owner.
    m_containerLife = m_container->lifeToken();

    m_loading = true;
    // The slot counts as visible before anything is on the stage. The arriving feed reads this
    // flag, so a hideAd in between keeps the slot off the stage.
    m_visible = true;
    if (!m_context->useMoreGames) {
        write("loading:" + m_context->localAdURL);
        loadPackagedFeed();
    } else {
        loadSelectorFeed();
    }
}

void InGameAd::loadSelectorFeed() {
    m_feed = Feed::Selector;
    // The game id is appended with "&", so inGameAdURL has to carry a query already. Encoding
    // keeps an id with "&" or a space from breaking the address.
    m_requestedURL = m_context->inGameAdURL + "&g=" + encodeURIComponent(m_gameId);
    textDebug("Loading Ad InGameAd: " + m_requestedURL);
    HttpRequest request = HttpRequest::get(m_requestedURL);
    request.maxBodyBytes = kMaxFeedBytes;
    m_request = m_env.http->send(std::move(request), [this](const HttpResult& r) {
        m_request = 0;
        if (r.ok())
            onFeedLoaded(r.body);
        else
            onFeedError(r.error);
    });
}

void InGameAd::loadPackagedFeed() {
    // Set before the read, which may run within this call when there is no clock. onFeedError sees
    // by it that nothing is left to fall back to.
    m_feed = Feed::Packaged;
    m_requestedURL = m_context->localAdURL;
    auto read = [this] {
        m_fileTimer = 0;
        const auto file = packagedDataFile(m_env.installDir, m_requestedURL);
        std::string error = "refused the feed name " + m_requestedURL;
        const auto text = file ? readDataFile(*file, kMaxFeedBytes, &error) : std::nullopt;
        if (text)
            onFeedLoaded(*text);
        else
            onFeedError(error);
    };
    // Read on a later loop turn, as a request would answer.
    if (m_env.clock)
        m_fileTimer = m_env.clock->setTimeout(0, read, m_life);
    else
        read();
}

// Zeroing both ids makes a second call harmless, so it can be used whether or not a load is
// pending.
void InGameAd::cancelFeed() {
    if (m_request && m_env.http) m_env.http->cancel(m_request);
    m_request = 0;
    if (m_fileTimer && m_env.clock) m_env.clock->cancel(m_fileTimer);
    m_fileTimer = 0;
}

void InGameAd::onFeedLoaded(const std::string& text) {
    if (m_shutdown) return;
    write("Ad Loaded successfully.");
    // The nodes in adverts are handles into this document, so it must live until the rotator is
    // built. Each Advert copies its strings and keeps no node.
    pugi::xml_document doc;
    std::vector<pugi::xml_node> adverts;
    // A reply that does not parse counts as a feed without adverts.
    if (doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto) && doc.document_element()) {
        // Takes direct children of the root named "advert"; the root's own name does not matter.
        for (pugi::xml_node node : doc.document_element().children("advert")) {
            // Tested before adding, so exactly 64 adverts are kept and the message appears once,
            // when a 65th turns up.
            if (adverts.size() == kMaxAdverts) {
                rt::log("[InGameAd] the feed holds more than " + std::to_string(kMaxAdverts) + " adverts; the rest are left out");
                break;
            }
            adverts.push_back(node);
        }
    }
    if (adverts.empty()) {
        // m_loading stays true through the fallback. loadPackagedFeed changes m_feed, so an empty
        // packaged feed takes the other path and cannot loop.
        if (m_feed == Feed::Selector) {
            // An answer that is no feed is the selector's failure too.
            write("the advert selector's answer holds no advert; loading the local version", 2);
            loadPackagedFeed();
            return;
        }
        m_loading = false;
        return;
    }
    m_loading = false;
    write("Creating ad rotator..");
    disposeRotator();
    auto rotator = std::make_unique<AdvertRotator>(adverts, m_context->urlHandler, m_gameId, m_env);
    // The raw pointer is taken before ownership moves into the container or m_parkedRotator.
    m_rotator = rotator.get();
    rt::Sprite* c = container();
    // A slot hidden meanwhile keeps its rotator for its next showing.
    if (m_visible && c)
        c->addChild(std::move(rotator));
    else
        m_parkedRotator = std::move(rotator);
    // Sent once for a feed that gave a rotator, with no advert id; moving between adverts sends no
    // more.
    sendStat(STAT_ADVERT_VIEW, "");
    if (m_visible) showAd();
}

// A selector failure leads to one packaged read; a failure of that read comes back here and ends
// the loading.
void InGameAd::onFeedError(const std::string& error) {
    if (m_shutdown) return;
    // The packaged feed is the last resort, read once: when it fails (as the
    // fallback or as the only feed) the slot stays empty.
    if (m_switchedToLocal || m_feed == Feed::Packaged) {
        m_loading = false;
        return;
    }
    write("[ERROR] could not load ad from server. We will load local version.:" + error, 2);
    loadPackagedFeed();
    m_switchedToLocal = true;
}

// A pending feed is not cancelled; its rotator is parked when it arrives.
void InGameAd::hideAd() {
    m_visible = false;
    write("hidingAd");
    if (rt::Sprite* c = container(); c && c->parent()) {
        // Taking the returned ownership keeps the container and its rotator alive for showAd;
        // dropping it would destroy both.
        if (auto removed = c->removeFromParent()) m_ownedContainer = downcast<rt::Sprite>(std::move(removed));
        else m_container = nullptr;
    }
}

void InGameAd::showAd() {
    m_visible = true;
    write("showingAd");
    rt::Sprite* c = container();
    if (!c || !m_stage) return;
    // The move leaves m_parkedRotator null, so disposeRotator later looks for the rotator in the
    // container.
    if (m_parkedRotator) c->addChild(std::move(m_parkedRotator));
    // An owned container is off the stage and is added at index 1, just above the stage's first
    // child. One already on the stage is moved back to that place.
    if (m_ownedContainer) {
        m_stage->addChildAt(std::move(m_ownedContainer), 1);
    } else if (c->parent() == m_stage) {
        // The last valid index is the limit: with the container as the sole child, min(1, 0) gives
        // 0.
        m_stage->setChildIndex(c, std::min(1, m_stage->numChildren() - 1));
    }
}

void InGameAd::showNextAd() {
    if (m_shutdown || !m_rotator) return;
    m_rotator->nextAdvert();
}

// A parked rotator has no parent, so dispose() does not destroy it and reset() must. If the
// container has died, the rotator inside went with it, and the pointer is merely cleared.
void InGameAd::disposeRotator() {
    if (m_parkedRotator) {
        m_parkedRotator->dispose();
        m_parkedRotator.reset();
    } else if (m_rotator && container()) {
        m_rotator->dispose();  // leaves the container, which destroys it
    }
    m_rotator = nullptr;
}

void InGameAd::shutdownAd() {
    textDebug("shutting down ad");
    if (!container()) return;  // nothing made yet: the slot stays usable
    // The order counts: no feed may arrive during the teardown, and the rotator is disposed of
    // while its container still lives. The pointers are cleared last, and m_shutdown then turns
    // later loads away.
    cancelFeed();
    disposeRotator();
    if (rt::Sprite* c = container(); c && c->parent()) c->removeFromParent();
    m_ownedContainer.reset();
    m_container = nullptr;
    m_stage = nullptr;
    m_context = nullptr;
    m_loading = false;
    m_shutdown = true;
}

}  // namespace wr
