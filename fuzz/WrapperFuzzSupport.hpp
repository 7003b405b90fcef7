#pragma once
// What the wrapper's fuzz targets share beyond FuzzSupport.hpp: nothing of a
// run may reach the network or the desktop. Every request is refused unless
// it goes to the loopback (and the targets answer theirs through a client's
// reply source), the wrapper's debug text is as quiet as the log, and links
// go to an opener that only checks them: a link from outside data that
// reaches the platform must have passed the scheme rule.

#include "FuzzSupport.hpp"

#include "runtime/Application.hpp"
#include "runtime/Canvas.hpp"

#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformOpener.hpp"
#include "wrapper/platform/Role.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/Statistics.hpp"
#include "wrapper/shell/Debug.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cm_fuzz {

class CheckingOpener final : public wr::IPlatformOpener {
public:
    bool openURL(const std::string& url) override {
        for (const char ch : url) {
            const auto c = static_cast<unsigned char>(ch);
            check(c >= 0x20 && c != 0x7F, "a link holding a control character reached the platform");
        }
        check(wr::isAllowedLinkScheme(wr::linkScheme(url)), "the link \"" + url + "\" reached the platform");
        ++opened;
        return true;
    }
    int opened = 0;
};

// Statistics go nowhere (the real ones would be requests).
class SilentStatistics final : public wr::IStatistics {
public:
    void logStat(int, const std::string&) override {}
};

inline CheckingOpener& opener() {
    static const std::shared_ptr<CheckingOpener> s = [] {
        auto o = std::make_shared<CheckingOpener>();
        wr::Role<wr::IPlatformOpener>::install(o);
        return o;
    }();
    return *s;
}

// Call from LLVMFuzzerInitialize.
inline void wrapperSetUp() {
    quietLogs();
    headlessSdl();
    if (!std::getenv("CM_FUZZ_VERBOSE")) wr::setDebugSink([](const std::string&) {});
    wr::HttpClient::setLoopbackOnly(true);
    // Every service on the loopback (port 9 answers nothing): the requests
    // pass the client's checks and reach the targets' reply sources.
    wr::ServiceAddresses local = wr::ServiceAddresses::builtIn();
    local.gameData = local.coins = local.adSelector = local.referralPartner = "http://127.0.0.1:9";
    local.deviceSharedObject = local.moreGames = "http://127.0.0.1:9/";
    wr::ServiceAddresses::set(local);
    opener();
    wr::Role<wr::IStatistics>::install(std::make_shared<SilentStatistics>());
}

// The input as text.
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at NUL bytes into at most `most` pieces (the last keeps the
// rest, NULs included).
inline std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size, std::size_t most) {
    std::vector<std::string> out;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (out.size() + 1 < most) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) break;
        out.emplace_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    out.emplace_back(rest);
    return out;
}

// A reply as a server would send it: status 200 and these bytes.
inline wr::HttpResult okReply(std::string body) {
    wr::HttpResult r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// A client whose every request is answered by `answer`, delivered on the
// next pump.
inline void answerWith(wr::HttpClient& client, wr::HttpClient::ReplySource answer) {
    client.setReplySourceForTests(std::move(answer));
}

// A client that answers its requests, in the order they are sent, with
// these bodies; once they are used up, with "{}".
inline void answerInTurn(wr::HttpClient& client, std::deque<std::string>& bodies) {
    answerWith(client, [&bodies](const wr::HttpRequest&) {
        if (bodies.empty()) return okReply("{}");
        std::string next = std::move(bodies.front());
        bodies.pop_front();
        return okReply(std::move(next));
    });
}

// The bytes of a PNG picture of one colour.
inline std::string pngBytes(int w, int h, std::uint32_t colour, const std::string& scratchName) {
    rt::Canvas c(w, h);
    c.clear(colour, 1.0);
    const std::filesystem::path tmp = scratchFolder(scratchName) / "picture.png";
    c.savePng(tmp.string());
    std::ifstream in(tmp, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One application with a software renderer for the whole process.
inline rt::Application& softwareApplication(int w, int h) {
    static std::unique_ptr<rt::Application> app = [w, h] {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = w;
        options.height = h;
        return std::make_unique<rt::Application>(options);
    }();
    return *app;
}

// Pumps until nothing is open (each reply may send another request), at
// most `turns` times.
inline void drain(wr::HttpClient& client, int turns = 16) {
    for (int i = 0; i < turns && client.openCount() > 0; ++i) client.pump();
}

}  // namespace cm_fuzz
