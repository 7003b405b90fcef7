// The interstitial network weights ("/api/network"). The input is the
// reply, answered to the manager's own request; then networks are drawn
// from the weights it kept and adverts are asked for, over a few adapters.

#include "WrapperFuzzSupport.hpp"

#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/InterstitialAdManager.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Checks that whatever the weights reply holds, an interstitial manager sends one request while it
// is built and drained, keeps both weight lists within bounds, and can still pick networks and
// show adverts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = cm_fuzz::text(data, size);
    wr::HttpClient http;
    // The answering lambda holds this counter and the reply by reference, so both are declared
    // outside the manager's block and outlive it.
    int asked = 0;
    cm_fuzz::answerWith(http, [&](const wr::HttpRequest& request) {
        ++asked;
        cm_fuzz::check(request.url.find("/api/network?") != std::string::npos, "not the network request: " + request.url);
        return cm_fuzz::okReply(reply);
    });
    wr::InterstitialAdEnv env;
    env.platformName = "desktop";
    env.orientation = "landscape";
    env.applicationId = "com.example.moths";
    env.trace = [](const std::string&) {};
    env.http = &http;
    {
        wr::InterstitialAdManager manager(env);
        // Draining comes before the checks, so that the reply has been handled when the lists are
        // measured.
        cm_fuzz::drain(http);
        cm_fuzz::check(asked == 1, "the weights were asked for " + std::to_string(asked) + " times");
        // The bound is a product: limits of 10 entries and weight 5 would let 50 elements pass and
        // fail 51.
        cm_fuzz::check(manager.privateWeights().size() <= wr::InterstitialAdManager::kMaxWeightEntries *
                                                              static_cast<std::size_t>(wr::InterstitialAdManager::kMaxWeight),
                       "the private weights grew past their bound");
        cm_fuzz::check(manager.defaultWeights().size() <= wr::InterstitialAdManager::kMaxWeightEntries *
                                                              static_cast<std::size_t>(wr::InterstitialAdManager::kMaxWeight),
                       "the default weights grew past their bound");
        // The draws run even when the reply left no weights; their results are dropped, as no
        // particular network is expected.
        for (int i = 0; i < 8; ++i) (void)manager.selectNetwork();
        manager.receiveGameState("game_end");
        manager.showBackupAd();
    }
    return 0;
}
