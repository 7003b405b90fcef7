#pragma once
// Recording stand-ins for partner mode, push and sharing: the partner's
// mediation extension under its id, a push client whose events wait for a
// loop turn, and a share sheet.

#include "airconnector/Mopsel.hpp"
#include "wrapper/platform/PushClient.hpp"
#include "wrapper/platform/ShareSheet.hpp"
#include "wrapper/shell/ALSettings.hpp"

#include "PlatformFakes.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wr::fakes {

// A descriptor holding the given settings.
inline std::string descriptorWith(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string texts;
    for (const auto& [key, value] : settings) texts += "<text lang=\"" + key + "\">" + value + "</text>";
    return R"(<application xmlns="http://example.test/app/1.0"><id>com.example.moths</id>)"
           "<initialWindow><renderMode>direct</renderMode></initialWindow><description>" +
           texts + "</description></application>";
}

// "name(arg,arg)" with each argument as JSON (texts quoted, null as null).
inline std::string shown(const FakeExtension::Call& c) {
    std::string out = c.name + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + c.args[i].dump();
    return out + ")";
}

inline std::vector<std::string> shownCalls(const FakeExtension& fake, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < fake.calls.size(); ++i) out.push_back(shown(fake.calls[i]));
    return out;
}

class RecordingPushClient final : public IPushClient {
public:
    bool isSupported() override { return supported; }
    bool areNotificationsAvailable() override { return available; }
    void init(const std::string& appId, const std::string& senderId, bool registerNow) override {
        inits.push_back(appId + "," + senderId + (registerNow ? ",now" : ",later"));
    }
    void setHandlers(PushHandlers h) override { handlers = std::move(h); }

    // The platform's event, handed over on the next deliver().
    void queue(std::function<void(const PushHandlers&)> event) { m_queued.push_back(std::move(event)); }
    void deliver() {
        while (!m_queued.empty()) {
            auto e = std::move(m_queued.front());
            m_queued.pop_front();
            e(handlers);
        }
    }

    bool supported = true;
    bool available = true;
    std::vector<std::string> inits;
    PushHandlers handlers;

private:
    std::deque<std::function<void(const PushHandlers&)>> m_queued;
};

class RecordingShareSheet final : public IShareSheet {
public:
    void shareText(const std::string& title, const std::string& message) override {
        shares.push_back("text(" + title + "|" + message + ")");
    }
    void shareFile(const std::filesystem::path& file, const std::string& title, const std::string& text) override {
        shares.push_back("file(" + file.filename().string() + "|" + title + "|" + text + ")");
    }
    std::vector<std::string> shares;
};

}  // namespace wr::fakes
