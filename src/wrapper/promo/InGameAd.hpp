#pragma once
// House adverts: a slot that shows the maker's own adverts (pictures that
// lead to the store pages of the maker's other apps) at a place the game or
// the launcher names.
//
// InGameAd loads an advert feed (the advert selector's, or the packaged one
// beside the install) and shows one advert at a time through AdvertRotator;
// each Advert opens its link through the store context's URL handler when
// tapped. Feeds and web pictures come through the shared HTTP client; a
// packaged feed or picture is read on a later loop turn, the way a request
// would answer, so both roads behave alike.
//
// What comes from a feed is outside input: a picture is either an http(s)
// address or a plain name under "ads/" (never a path that leaves that
// folder), and a link reaches the platform only through the URL handler,
// whose opener allows the web, mail and store schemes alone.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/shell/HostSeams.hpp"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace rt {
class Clock;
class Image;
class Stage;
}  // namespace rt

namespace wr {

class AppContext;
class IURLHandler;

// Where a slot reads its packaged files and how it reaches the network.
// Unset members take the process's own: the stage's clock and renderer,
// the shared HTTP client.
struct HouseAdvertEnv {
    // The install's wrapper folder, against which "ads/..." is resolved.
    std::filesystem::path installDir;
    rt::Clock* clock = nullptr;
    HttpClient* http = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// One advert of a feed: its picture, tappable once the picture is in.
class Advert final : public rt::Sprite {
public:
    static constexpr int STAT_ADVERT_FOLLOW = 5;

    // Reads id, imageUrl and link ("" when absent) and starts loading the
    // picture.
    Advert(const pugi::xml_node& xml, std::shared_ptr<IURLHandler> urlHandler, std::string gameId,
           const HouseAdvertEnv& env);
    ~Advert() override;

    // Loads the picture named by imageUrl, scaled by the setting "ads".
    void loadImage();
    // What a tap does: statistic 5 with the id, then the link.
    void follow();

    const std::string& id() const { return m_id; }
    const std::string& imageUrl() const { return m_imageUrl; }
    const std::string& link() const { return m_link; }
    // The picture once it is in; null before, and for one that failed.
    rt::Image* picture() const { return m_picture; }
    bool loadingPicture() const { return m_request != 0; }

    std::string qualifiedClassName() const override { return "wr::Advert"; }

    // True for an address this advert may load its picture from.
    static bool isAllowedPicture(const std::string& imageUrl);

private:
    void onPictureBytes(const std::string& bytes);
    void onPictureFailed(const std::string& why);

    std::string m_id;
    std::string m_imageUrl;
    std::string m_link;
    std::string m_gameId;
    std::shared_ptr<IURLHandler> m_urlHandler;
    HouseAdvertEnv m_env;
    rt::Image* m_picture = nullptr;
    HttpRequestId m_request = 0;
};

// Shows one advert of a feed at a time and moves between them, wrapping
// around at both ends.
class AdvertRotator final : public rt::Sprite {
public:
    // An Advert for every element, all made at once; the first is shown.
    AdvertRotator(const std::vector<pugi::xml_node>& xml, std::shared_ptr<IURLHandler> urlHandler, std::string gameId,
                  const HouseAdvertEnv& env);
    ~AdvertRotator() override;

    // Below 0 shows the last, at or beyond the count the first.
    void showAdvert(int index);
    void nextAdvert() { showAdvert(m_index + 1); }
    void previousAdvert() { showAdvert(m_index - 1); }
    // Leaves its parent and drops its adverts. The rotator may be destroyed
    // by this (when its parent owned it); nothing may touch it afterwards.
    void dispose();

    int currentIndex() const { return m_index; }
    Advert* currentAdvert() const { return m_current; }
    std::size_t count() const { return m_adverts.size(); }
    Advert* advertAt(std::size_t i) const { return i < m_adverts.size() ? m_adverts[i] : nullptr; }

    std::string qualifiedClassName() const override { return "wr::AdvertRotator"; }

private:
    // Every advert; m_parked holds the ones not in the display list.
    std::vector<Advert*> m_adverts;
    std::vector<std::unique_ptr<Advert>> m_parked;
    Advert* m_current = nullptr;
    int m_index = -1;
    std::shared_ptr<IURLHandler> m_urlHandler;
    std::string m_gameId;
};

// One house-advert slot.
class InGameAd final : public IHouseAdvert {
public:
    static constexpr int STAT_ADVERT_VIEW = 9;

    using LogFn = std::function<void(const std::string& text, int level)>;

    // Keeps the three values; nothing is shown or loaded yet.
    InGameAd(rt::Stage& stage, const AppContext& context, std::string gameId, HouseAdvertEnv env = {});
    ~InGameAd() override;
    InGameAd(const InGameAd&) = delete;
    InGameAd& operator=(const InGameAd&) = delete;

    void loadAndShowAd(int xPos, int yPos) override;
    void showNextAd() override;
    void shutdownAd() override;
    void hideAd() override;
    void showAd() override;

    // The slot's log lines; the trace output unless a host sets its own.
    LogFn log;

    // For inspection.
    rt::Sprite* container() const;
    AdvertRotator* rotator() const { return m_rotator; }
    bool loading() const { return m_loading; }
    bool visible() const { return m_visible; }
    bool isShutdown() const { return m_shutdown; }
    bool switchedToLocal() const { return m_switchedToLocal; }
    const std::string& requestedURL() const { return m_requestedURL; }

    // The factory the host's services take: an InGameAd with the host's log.
    static HouseAdvertFactory factory(std::filesystem::path installDir);

private:
    enum class Feed { None, Selector, Packaged };

    void loadSelectorFeed();
    void loadPackagedFeed();
    void cancelFeed();
    void onFeedLoaded(const std::string& text);
    void onFeedError(const std::string& error);
    void disposeRotator();
    void write(const std::string& text, int level = 0) const;

    rt::Stage* m_stage;
    const AppContext* m_context;
    std::string m_gameId;
    HouseAdvertEnv m_env;
    // The container: owned here while off the stage, by the stage while on it.
    std::unique_ptr<rt::Sprite> m_ownedContainer;
    rt::Sprite* m_container = nullptr;
    rt::LifeToken m_containerLife;
    AdvertRotator* m_rotator = nullptr;
    std::unique_ptr<AdvertRotator> m_parkedRotator;  // made while hidden
    bool m_loading = false;
    bool m_switchedToLocal = false;
    bool m_visible = false;
    bool m_shutdown = false;
    Feed m_feed = Feed::None;
    std::string m_requestedURL;
    HttpRequestId m_request = 0;
    std::uint64_t m_fileTimer = 0;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr
