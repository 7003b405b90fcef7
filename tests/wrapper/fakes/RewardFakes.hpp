/*
 * Lets both sides of the rewarded-video code be tested apart: ScriptedRewardAdapter plays a
 * network for a manager under test, and RecordingRewardManager plays the manager for an adapter
 * under test. The remaining fakes replace the SDKs beneath the adapters and keep the listener they
 * are given, so a test can raise SDK events by calling it directly. Nothing here reports an
 * outcome on its own: after a show, the test must trigger success or failure.
 */
#pragma once
// Scripted stand-ins for the rewarded-video side: an adapter whose
// readiness a test sets, and recording fakes of the networks' SDKs.

#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/ads/RewardSdks.hpp"

#include <functional>
#include <string>
#include <vector>

namespace wr::fakes {

// Registers itself; answers `ready`; records each show.
class ScriptedRewardAdapter final : public AdNetworkBase {
public:
    // The manager receives a bare pointer to this object, so the adapter must live for as long as
    // the manager may use it.
    ScriptedRewardAdapter(IRewardAdManager& manager, std::string name, bool isReady, bool ownUI = false)
        : AdNetworkBase(name), ready(isReady), ownScreens(ownUI) {
        // Set before registering, so the manager already sees a rewarded-video adapter if it looks
        // during includeAdProvider().
        supportsRewardedVideo = true;
        manager.includeAdProvider(this);
    }
    bool isRewardedVideoAvailable(const std::string& type, const std::string& title, const std::string& offer,
                                  const std::string& confirmation) override {
        ++asked;
        // Holds only the latest query, in the order type, title, offer, confirmation; asked tells
        // how many there were.
        lastTexts = {type, title, offer, confirmation};
        return ready;
    }
    void showRewardedVideo() override {
        ++shows;
        // Runs after the count has gone up. A test can use it to report an outcome from inside the
        // show call; left empty, the show just stays open.
        if (onShow) onShow();
    }
    bool includesRewardUI() override { return ownScreens; }
    void pause() override { log.push_back("pause"); }
    void resume() override { log.push_back("resume"); }

    bool ready;
    bool ownScreens;
    int asked = 0;
    int shows = 0;
    std::vector<std::string> lastTexts;
    // Holds pause and resume only; shows and queries have their own counters.
    std::vector<std::string> log;
    std::function<void()> onShow;
};

// Records manager calls an adapter makes.
class RecordingRewardManager final : public IRewardAdManager {
public:
    // Both availability queries answer false, and the calls with empty bodies leave no trace: only
    // registrations and outcomes can be checked here.
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return false;
    }
    bool isRewardedVideoAvailableFiltered(const std::string&, const dararevir::Value&) override { return false; }
    void pause() override {}
    void resume() override {}
    void requestRewardedVideo() override {}
    void requestRewardedVideoFiltered(const std::string&, const dararevir::Value&) override {}
    void supplyRewardUI(const dararevir::Value&) override {}
    void listenForCurrencyEvent(const dararevir::Value&) override {}
    void customOptIn(bool) override {}
    void customOptInFiltered(bool, const dararevir::Value&) override {}
    void includeAdProvider(AdNetworkBase* p) override { registered.push_back(p); }
    void videoSuccess() override { outcomes.push_back("success"); }
    void videoFail() override { outcomes.push_back("fail"); }
    void showCurrencyOffer() override {}
    void changeMediabrixZone(const std::string&, const std::string&, const std::string&, bool,
                             const std::string&) override {}

    // Plain pointers in order of registration, not owned; repeated registrations are kept as
    // repeats.
    std::vector<AdNetworkBase*> registered;
    std::vector<std::string> outcomes;
};

class FakeAdvertisingId final : public IAdvertisingIdSource {
public:
    void subscribe(Listener l) override { listeners.push_back(std::move(l)); }
    // Only counted: no listener hears anything until the test calls answer().
    void lookUp() override { ++lookUps; }
    void answer(const std::optional<std::string>& id) {
        // Iterates over a copy, because a listener may subscribe another one and the growing
        // vector would invalidate the loop. The newcomer is not told of this answer, only of later
        // ones.
        const auto copy = listeners;
        for (const auto& l : copy) l(id);
    }
    std::vector<Listener> listeners;
    int lookUps = 0;
};

class FakeMediaBrix final : public IMediaBrixSDK {
public:
    bool available() const override { return present; }
    void initialize(const std::string& url, const std::string& appId, Listener* l) override {
        calls.push_back("initialize(" + url + "," + appId + ")");
        // Kept as a plain pointer, so the adapter behind it must still exist when the test raises
        // an event. It stays null until initialize() is called.
        listener = l;
    }
    void load(const std::string& zone, const Vars& vars) override {
        calls.push_back("load(" + zone + ")");
        // Vars are left out of the journal line and kept here by zone; loading a zone again
        // overwrites its earlier entry.
        lastVars[zone] = vars;
    }
    void show(const std::string& zone) override { calls.push_back("show(" + zone + ")"); }
    void onPause() override { calls.push_back("pause"); }
    void onResume() override { calls.push_back("resume"); }

    bool present = true;
    Listener* listener = nullptr;
    std::vector<std::string> calls;
    std::map<std::string, Vars> lastVars;
};

class FakeSupersonic final : public ISupersonicSDK {
public:
    void initialise() override { calls.push_back("initialise"); }
    void initRewardedVideo(const std::string& key, const std::string& user, Listener* l) override {
        calls.push_back("initRewardedVideo(" + key + "," + user + ")");
        // Set here and not in initialise(), so events can be raised only after the video part has
        // been initialised.
        listener = l;
    }
    void showRewardedVideo() override { calls.push_back("show"); }
    Listener* listener = nullptr;
    std::vector<std::string> calls;
};

class FakeAdColony final : public IAdColonySDK {
public:
    bool isSupported() const override { return supported; }
    void setStatusListener(std::function<void(const std::string&)> l) override { status = std::move(l); }
    void configure(const std::string& v, const std::string& app, const std::string& zone) override {
        calls.push_back("configure(" + v + "," + app + "," + zone + ")");
    }
    // The zone is ignored: one flag answers for all zones, and the query is not recorded.
    bool isRewardVideoAvailable(const std::string&) override { return available; }
    void showRewardVideo(const std::string& zone, bool popup) override {
        calls.push_back("show(" + zone + "," + (popup ? "true" : "false") + ")");
    }
    bool supported = true;
    bool available = true;
    // Empty until the adapter sets it; calling it before then throws std::bad_function_call.
    std::function<void(const std::string&)> status;
    std::vector<std::string> calls;
};

class FakeVungle final : public IVungleSDK {
public:
    bool isSupported() const override { return true; }
    void create(const std::string& app) override { calls.push_back("create(" + app + ")"); }
    void allowBackKeyDuringIncentivized(bool) override {}
    void setListener(Listener* l) override { listener = l; }
    bool isAdAvailable() override { return available; }
    void displayAd() override { calls.push_back("displayAd"); }
    // Both arguments are dropped, so a test can tell that the incentivized form was used but not
    // with what values.
    void displayIncentivizedAd(const std::string&, bool) override { calls.push_back("displayIncentivizedAd"); }
    bool available = true;
    Listener* listener = nullptr;
    std::vector<std::string> calls;
};

class FakeAppLovin final : public IAppLovinSDK {
public:
    void initialize(const std::string& key, bool verbose, Listener* l) override {
        // The entry shows only the logging mode, as "initialize(verbose)" or "initialize(quiet)";
        // the key is kept apart in sdkKey.
        calls.push_back(std::string("initialize(") + (verbose ? "verbose" : "quiet") + ")");
        sdkKey = key;
        listener = l;
    }
    void preloadRewardedVideo() override { calls.push_back("preload"); }
    void showRewardedVideo() override { calls.push_back("show"); }
    void loadAndShowInterstitial() override { calls.push_back("interstitial"); }
    std::string sdkKey;
    Listener* listener = nullptr;
    std::vector<std::string> calls;
};

}  // namespace wr::fakes
