/*
 * Stands in for three store and reward services, so that providers can be tested through their
 * interfaces alone. Commands go into the calls journal, while queries answer from public fields
 * and leave no line. Listeners are public too: a test invokes them directly, at once and with no
 * queue between, after the provider has set them. FakeSessionMPlatform is the way in to
 * FakeSessionMSDK, and the test reaches the same object through its sdk field.
 */
#pragma once
// Recording stand-ins for the store game services and the SessionM SDK.
// Each writes one line per call into its journal and answers what the test
// scripted; the test plays the service's events through the listener the
// provider set.

#include "wrapper/platform/GameServiceSDKs.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace wr::fakes {

class FakeGooglePlayGames final : public IGooglePlayGames {
public:
    bool supportedDevice = true;
    // signIn() does not change this; the test sets it and plays the matching event itself.
    bool signedIn = false;
    Listener listener;
    std::vector<std::string> calls;

    bool isSupported() override { return supportedDevice; }
    void create() override { calls.push_back("create"); }
    void setListener(Listener l) override { listener = std::move(l); }
    void signIn() override { calls.push_back("signIn"); }
    bool isSignedIn() override { return signedIn; }
    void showLeaderboard(const std::optional<std::string>& id) override {
        // A missing id is written as null, which looks the same in the journal as an id whose text
        // is "null".
        calls.push_back("showLeaderboard(" + id.value_or("null") + ")");
    }
    void showAchievements() override { calls.push_back("showAchievements"); }
    void submitScore(const std::optional<std::string>& id, double score) override {
        // The cast drops the fraction toward zero, so 1500.75 is recorded as 1500; without it
        // to_string would add six decimals.
        calls.push_back("submitScore(" + id.value_or("null") + "," + std::to_string(static_cast<long long>(score)) +
                        ")");
    }
    void unlockAchievement(const std::optional<std::string>& id) override {
        calls.push_back("unlockAchievement(" + id.value_or("null") + ")");
    }
};

class FakeGameCircle final : public IGameCircle {
public:
    // Like the published package: "Whispersync" is refused.
    bool refuseWhispersync = true;
    Listener listener;
    std::vector<std::string> calls;

    void create(const std::vector<std::string>& features) override {
        std::string joined;
        // The comma goes in only once something has been joined, so features "A" and "B" give
        // "A,B" and an empty list gives "create()".
        for (const auto& f : features) joined += (joined.empty() ? "" : ",") + f;
        calls.push_back("create(" + joined + ")");
        // Checked after the journal entry is written, so a refused create() is still recorded. The
        // match is exact and case-sensitive, and with refuseWhispersync false every feature
        // passes.
        for (const auto& f : features)
            if (refuseWhispersync && f == "Whispersync") throw std::invalid_argument("unknown feature Whispersync");
    }
    void setListener(Listener l) override { listener = std::move(l); }
    void showLeaderboards() override { calls.push_back("showLeaderboards"); }
    void showAchievements() override { calls.push_back("showAchievements"); }
    void submitScore(const std::string& id, std::int32_t score) override {
        calls.push_back("submitScore(" + id + "," + std::to_string(score) + ")");
    }
    void submitAchievement(const std::string& id, double percent) override {
        // Truncated, not rounded: 99.9 percent is recorded as 99.
        calls.push_back("submitAchievement(" + id + "," + std::to_string(static_cast<int>(percent)) + ")");
    }
};

class FakeSessionMSDK final : public ISessionMSDK {
public:
    Listener listener;
    std::vector<std::string> calls;
    // Starts with a user present; reset it to test a provider that finds none.
    std::optional<SessionMUser> user = SessionMUser{120, 2};
    // Empty by default, so unclaimedAchievement() reports nothing until a test fills it.
    // presentAchievement() does not clear it.
    std::optional<SessionMAchievement> pending;
    bool badge = true;

    void setListener(Listener l) override { listener = std::move(l); }
    void startSession(const std::string& key) override { calls.push_back("startSession(" + key + ")"); }
    std::string version() override { return "9.9"; }
    std::optional<SessionMUser> currentUser() override { return user; }
    std::optional<SessionMAchievement> unclaimedAchievement() override { return pending; }
    bool shouldDisplayRewardsBadge() override { return badge; }
    void logAction(const std::string& a) override { calls.push_back("logAction(" + a + ")"); }
    void presentPortal() override { calls.push_back("presentPortal"); }
    void presentAchievement() override { calls.push_back("presentAchievement"); }
};

class FakeSessionMPlatform final : public ISessionMPlatform {
public:
    bool supported = true;
    bool createFails = false;
    // Made up front, so a test can script it before the provider asks for it. Every successful
    // createSDK() returns this one object, and its journal runs on across repeated creations.
    std::shared_ptr<FakeSessionMSDK> sdk = std::make_shared<FakeSessionMSDK>();

    bool isSupported() override { return supported; }
    std::shared_ptr<ISessionMSDK> createSDK() override {
        if (createFails) throw std::runtime_error("no SDK");
        return sdk;
    }
};

}  // namespace wr::fakes
