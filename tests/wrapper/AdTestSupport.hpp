#pragma once
// What the mediation and adapter tests share: a scripted random source, the
// debug text and the runtime log collected per test, descriptor settings,
// and an adapter whose show can fail from within its own call.

#include "runtime/Log.hpp"
#include "runtime/Random.hpp"
#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ad_test {

// Answers the scripted values in turn, then `rest` for ever.
class ScriptedRandom final : public rt::Random {
public:
    double next() override {
        if (values.empty()) return rest;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<double> values;
    double rest = 0;
};

using Settings = std::vector<std::pair<std::string, std::string>>;

inline void loadSettings(const Settings& settings, const std::string& id = "com.test.moths") {
    std::string xml = "<application><id>" + id + "</id><description>";
    for (const auto& [k, v] : settings) xml += "<text lang=\"" + k + "\">" + v + "</text>";
    wr::ALSettings::loadXML(xml + "</description></application>");
}

// Collects the debug text and the runtime log, installs a scripted random
// source and forgets the settings afterwards.
class AdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<ScriptedRandom>();
        random = source.get();
        m_previousRandom = rt::setRandom(std::move(source));
        m_previousDebug = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        m_log = std::make_unique<rt::ScopedLogSink>([this](const std::string& l) { logLines.push_back(l); });
        wr::ALSettings::reset();
    }
    void TearDown() override {
        m_log.reset();
        wr::setDebugSink(std::move(m_previousDebug));
        rt::setRandom(std::move(m_previousRandom));
        wr::ALSettings::reset();
    }

    bool debugged(const std::string& line) const { return std::find(debug.begin(), debug.end(), line) != debug.end(); }
    std::size_t debugCount(const std::string& line) const {
        return static_cast<std::size_t>(std::count(debug.begin(), debug.end(), line));
    }

    ScriptedRandom* random = nullptr;
    std::vector<std::string> debug;
    std::vector<std::string> logLines;

private:
    std::unique_ptr<rt::Random> m_previousRandom;
    wr::DebugSink m_previousDebug;
    std::unique_ptr<rt::ScopedLogSink> m_log;
};

// An adapter that records its shows in a shared list and, when `fails`,
// asks for a backup from within its own show.
class ScriptedAdapter final : public wr::AdNetworkBase {
public:
    ScriptedAdapter(std::string name, std::vector<std::string>& shows, wr::IInterstitialAdManager* manager = nullptr)
        : AdNetworkBase(std::move(name)), m_shows(shows), m_manager(manager) {}

    void showAd(const std::string& location) override {
        AdNetworkBase::showAd(location);
        m_shows.push_back(nameForLog() + "@" + location);
        if (fails && m_manager) m_manager->showBackupAd();
    }
    void receiveGameState(const std::string& state) override { m_shows.push_back(nameForLog() + ":" + state); }
    bool isSupportsMoreGames() override { return moreGames; }
    void showMoreGames() override { m_shows.push_back(nameForLog() + ".moreGames"); }

    bool fails = false;
    bool moreGames = false;

private:
    std::vector<std::string>& m_shows;
    wr::IInterstitialAdManager* m_manager;
};

}  // namespace ad_test
