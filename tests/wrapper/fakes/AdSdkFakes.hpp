/*
 * Lets adapter tests run without a real ad SDK: the FakeSdk template puts a call log, one listener
 * and an event queue on top of an SDK interface, and the network fakes turn their commands into
 * log entries. A test builds FakeAdSdks, gives the result of sdks() to the code under test, and
 * uses the same fakes to set flags, read calls and post events. Commands thus travel from adapter
 * to log, and events travel back through the queue. No fake raises an event by itself, so a show
 * or load stays unanswered until the test posts something.
 */
#pragma once
// Scriptable stand-ins for the ad networks' SDKs. Each records its calls as
// "name(arguments)" in order, answers what a test scripted, and holds events
// a test posts until deliver() hands them to the adapter's listener, the way
// the loop would on a later turn.

#include "wrapper/ads/AdNetworkSdks.hpp"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace wr::fakes {

// Derives from the interface it fakes, so one template serves networks with quite different
// methods. The interface must declare a virtual setListener() taking an AdSdkListener, or the
// override below does not compile.
template <class I>
class FakeSdk : public I {
public:
    // Holds one listener: a later call replaces it and an empty function detaches it. Events
    // already queued go to whichever listener is set at the time of delivery.
    void setListener(AdSdkListener listener) override { m_listener = std::move(listener); }
    void post(AdSdkEvent e) { m_queued.push_back(std::move(e)); }
    // Shorthand that fills AdSdkEvent by position, so the struct's members must stay in the order
    // type, text, code, flag.
    void post(const std::string& type, const std::string& text = "", int code = 0, bool flag = false) {
        post(AdSdkEvent{type, text, code, flag});
    }
    // Hands every posted event on; answers how many.
    std::size_t deliver() {
        std::size_t n = 0;
        // The queue is tested again after each event, so what a listener posts while handling one
        // goes out in this same call. With two events queued, the first of which makes the
        // listener post another, the answer is 3.
        while (!m_queued.empty()) {
            // Moved out and popped before the listener runs, so a handler may post or even call
            // deliver() without disturbing the event in hand or receiving it twice.
            AdSdkEvent e = std::move(m_queued.front());
            m_queued.pop_front();
            // With no listener set the event is dropped but still counted: the answer is the
            // number taken from the queue, not the number heard.
            if (m_listener) m_listener(e);
            ++n;
        }
        return n;
    }
    bool hasListener() const { return static_cast<bool>(m_listener); }

    std::vector<std::string> calls;

protected:
    void rec(std::string call) { calls.push_back(std::move(call)); }

private:
    AdSdkListener m_listener;
    std::deque<AdSdkEvent> m_queued;
};

class FakeAdMob final : public FakeSdk<IAdMobSdk> {
public:
    // Queries such as isSupported() are not logged, so calls holds commands only and does not
    // depend on how often an adapter asks.
    bool supported = true;
    bool isSupported() override { return supported; }
    void init(const std::string& id) override { rec("init(" + id + ")"); }
    void loadAndShowInterstitial(const std::string& id) override { rec("loadAndShowInterstitial(" + id + ")"); }
};

class FakeHeyzap final : public FakeSdk<IHeyzapSdk> {
public:
    void start(const std::string& key) override { rec("start(" + key + ")"); }
    void showInterstitial() override { rec("showInterstitial()"); }
};

class FakeFuseBox final : public FakeSdk<IFuseBoxSdk> {
public:
    void start(const std::string& key) override { rec("start(" + key + ")"); }
    void checkAdAvailable() override { rec("checkAdAvailable()"); }
    void showAd() override { rec("showAd()"); }
};

class FakeAdBuddiz final : public FakeSdk<IAdBuddizSdk> {
public:
    void cacheAds() override { rec("cacheAds()"); }
    void setPublisherKey(const std::string& key) override { rec("setPublisherKey(" + key + ")"); }
    void showAd() override { rec("showAd()"); }
};

class FakeHuale final : public FakeSdk<IHualeSdk> {
public:
    void show(int mode, int position) override {
        rec("show(" + std::to_string(mode) + "," + std::to_string(position) + ")");
    }
    void quit() override { rec("quit()"); }
};

class FakeChartBoost final : public FakeSdk<IChartBoostSdk> {
public:
    void init(const std::string& id, const std::string& signature) override {
        // Arguments are joined by a bare comma without escaping: "a" and "b" give "init(a,b)".
        // Values that contain commas themselves would make an entry ambiguous.
        rec("init(" + id + "," + signature + ")");
    }
    void showInterstitial(const std::string& location) override { rec("showInterstitial(" + location + ")"); }
};

class FakeXplode final : public FakeSdk<IXplodeSdk> {
public:
    void init(const std::string& handle, const std::string& secret) override {
        rec("init(" + handle + "," + secret + ")");
    }
    void presentPromotion(const std::string& name) override { rec("presentPromotion(" + name + ")"); }
};

class FakeAppSponsor final : public FakeSdk<IAppSponsorSdk> {
public:
    // load() leaves this alone; the test sets it, and can so check an adapter both before and
    // after the ad is ready.
    bool ready = false;
    void createInterstitial(const std::string& zone) override { rec("createInterstitial(" + zone + ")"); }
    void load() override { rec("load()"); }
    bool isReady() override { return ready; }
    void present() override { rec("present()"); }
};

class FakeMobileCore final : public FakeSdk<IMobileCoreSdk> {
public:
    // Follows showStickee() and hideStickee() at once, without an event. A test may also set it
    // directly to start from a visible state.
    bool stickeeShowing = false;
    void init(const std::string& hash, bool debugLogging) override {
        // The flag is logged as a word: init("h", true) becomes "init(h,true)".
        rec("init(" + hash + "," + (debugLogging ? "true" : "false") + ")");
    }
    void showOfferWall() override { rec("showOfferWall()"); }
    void showStickee() override {
        rec("showStickee()");
        stickeeShowing = true;
    }
    bool isStickeeShowing() override { return stickeeShowing; }
    void hideStickee() override {
        rec("hideStickee()");
        stickeeShowing = false;
    }
};

class FakeGameHouse final : public FakeSdk<IGameHouseSdk> {
public:
    bool supported = true;
    // Returned by present() within the call itself, unlike posted events, so it must be set before
    // the adapter presents.
    std::string answer = PRESENTED;
    bool isSupported() override { return supported; }
    void create(const std::string& id) override { rec("create(" + id + ")"); }
    void beginRequestingInterstitials() override { rec("beginRequestingInterstitials()"); }
    std::string present(const std::string& placement) override {
        rec("present(" + placement + ")");
        return answer;
    }
};

class FakeAppNext final : public FakeSdk<IAppNextSdk> {
public:
    void init(const std::string& id) override { rec("init(" + id + ")"); }
    // The leading std::string is needed: adding two plain character pointers would not compile.
    void setEmailOfferEnabled(bool on) override { rec(std::string("setEmailOfferEnabled(") + (on ? "true" : "false") + ")"); }
    void showPopup() override { rec("showPopup()"); }
};

class FakeLoopMe final : public FakeSdk<ILoopMeSdk> {
public:
    // As with FakeAppSponsor, stays false after load() until the test changes it.
    bool ready = false;
    void createInterstitial(const std::string& key) override { rec("createInterstitial(" + key + ")"); }
    void load() override { rec("load()"); }
    bool isReady() override { return ready; }
    void show() override { rec("show()"); }
};

// Does not derive from FakeSdk, so it has neither log nor queue, and deliverAll() has nothing to
// deliver for it.
class FakePostitial final : public IPostitialExtension {};

// One fake per network, handed out by sdks().
struct FakeAdSdks {
    std::shared_ptr<FakeAdMob> admob = std::make_shared<FakeAdMob>();
    std::shared_ptr<FakeHeyzap> heyzap = std::make_shared<FakeHeyzap>();
    std::shared_ptr<FakeFuseBox> fusebox = std::make_shared<FakeFuseBox>();
    std::shared_ptr<FakeAdBuddiz> adbuddiz = std::make_shared<FakeAdBuddiz>();
    std::shared_ptr<FakeHuale> huale = std::make_shared<FakeHuale>();
    std::shared_ptr<FakeChartBoost> chartboost = std::make_shared<FakeChartBoost>();
    std::shared_ptr<FakeXplode> xplode = std::make_shared<FakeXplode>();
    std::shared_ptr<FakeAppSponsor> appsponsor = std::make_shared<FakeAppSponsor>();
    std::shared_ptr<FakeMobileCore> mobilecore = std::make_shared<FakeMobileCore>();
    std::shared_ptr<FakeGameHouse> gamehouse = std::make_shared<FakeGameHouse>();
    std::shared_ptr<FakeAppNext> appnext = std::make_shared<FakeAppNext>();
    std::shared_ptr<FakeLoopMe> loopme = std::make_shared<FakeLoopMe>();
    std::shared_ptr<FakePostitial> postitial = std::make_shared<FakePostitial>();

    AdNetworkSdks sdks() const {
        AdNetworkSdks s;
        // Each factory captures its own copy of the shared_ptr rather than this, so it keeps
        // working after FakeAdSdks is gone and hands out the same fake on every call. A fake
        // assigned to a member later is not seen by factories already made.
        s.admob = [p = admob] { return p; };
        s.heyzap = [p = heyzap] { return p; };
        s.fusebox = [p = fusebox] { return p; };
        s.adbuddiz = [p = adbuddiz] { return p; };
        s.huale = [p = huale] { return p; };
        s.chartboost = [p = chartboost] { return p; };
        s.xplode = [p = xplode] { return p; };
        s.appsponsor = [p = appsponsor] { return p; };
        s.mobilecore = [p = mobilecore] { return p; };
        s.gamehouse = [p = gamehouse] { return p; };
        s.appnext = [p = appnext] { return p; };
        s.loopme = [p = loopme] { return p; };
        s.postitial = [p = postitial] { return p; };
        return s;
    }
    // Every posted event of every fake, network by network.
    void deliverAll() {
        // One pass in a fixed order. An event that loopme's listener posts to admob waits for the
        // next deliverAll(), while one posted from admob's listener to loopme still goes out in
        // this pass.
        admob->deliver();
        heyzap->deliver();
        fusebox->deliver();
        adbuddiz->deliver();
        huale->deliver();
        chartboost->deliver();
        xplode->deliver();
        appsponsor->deliver();
        mobilecore->deliver();
        gamehouse->deliver();
        appnext->deliver();
        loopme->deliver();
    }
};

}  // namespace wr::fakes
