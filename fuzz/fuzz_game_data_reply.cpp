// The game-data service's replies: the statistics, the newsletter
// subscription and the launcher's accounting all classify a reply the same
// way (an object without "error" is a success, anything else a failure).
// The input, cut at NUL bytes, answers the requests in turn; every request
// ends exactly once, on one side.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Clock.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::deque<std::string> replies;
    for (std::string& piece : cm_fuzz::pieces(data, size, 8)) replies.push_back(std::move(piece));
    wr::HttpClient http;
    cm_fuzz::answerInTurn(http, replies);
    rt::Clock clock;
    wr::KTGameDataAPI::resetForTests();
    wr::KTGameDataAPI::setHttpClient(&http);
    wr::KTGameDataAPI::setClock(&clock);
    wr::KTGameDataAPI::init("com.example.moths", "device-1", "desktop", true);

    int successes = 0, failures = 0, sent = 0;
    const auto ok = [&](const nlohmann::json& reply) {
        ++successes;
        cm_fuzz::check(reply.is_object() && !reply.contains("error"), "a success that is no object without error");
    };
    const auto bad = [&](const nlohmann::json& details) {
        ++failures;
        (void)details.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    wr::KTGameDataAPI::logStat(wr::KTGameDataAPI::STAT_APP_STARTED, "", ok, bad);
    ++sent;
    wr::KTGameDataAPI::subscribe("player@example.test", "Robin", ok, bad);
    ++sent;
    wr::KTGameDataAPI::comboGameLoaded("com.example.other");
    clock.advance(5000);
    wr::KTGameDataAPI::logStat(wr::KTGameDataAPI::STAT_GAME_PLAY, "level 3", ok, bad);
    ++sent;
    wr::KTGameDataAPI::unloadComboGame();
    wr::KTGameDataAPI::logStat(wr::KTGameDataAPI::STAT_ADVERT_VIEW, "x", ok, bad);
    ++sent;
    cm_fuzz::drain(http);
    cm_fuzz::check(successes + failures == sent, std::to_string(sent) + " requests ended " +
                                                     std::to_string(successes + failures) + " times");
    wr::KTGameDataAPI::setHttpClient(nullptr);
    wr::KTGameDataAPI::setClock(nullptr);
    wr::KTGameDataAPI::resetForTests();
    return 0;
}
