// The rewarded-advert order ("/api/getRewardedAdOrder"): the input is the
// reply to the reward manager's request, answered through the process's
// HTTP client as the server would. The order kept must be a short list of
// names: the reply's, or the default when the reply is no list of names.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Clock.hpp"
#include "wrapper/ads/RewardAdManager.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = cm_fuzz::text(data, size);
    wr::HttpClient& http = wr::HttpClient::instance();
    int asked = 0;
    cm_fuzz::answerWith(http, [&](const wr::HttpRequest& request) {
        ++asked;
        cm_fuzz::check(request.url.find("/api/getRewardedAdOrder") != std::string::npos, "not the order request: " + request.url);
        return cm_fuzz::okReply(reply);
    });
    rt::Clock clock;
    wr::RewardAdManagerEnv env;
    env.clock = &clock;
    env.screenDir = "/nonexistent";
    env.orientation = "landscape";
    env.notifyGame = [](const std::string&) {};
    env.setGameInput = [](bool) {};
    {
        wr::RewardAdManager manager(env);
        cm_fuzz::drain(http);
        cm_fuzz::check(asked == 1, "the order was asked for " + std::to_string(asked) + " times");
        cm_fuzz::check(manager.serverOrder().size() <= 65, "an order of " + std::to_string(manager.serverOrder().size()) + " names");
    }
    cm_fuzz::answerWith(http, nullptr);
    return 0;
}
