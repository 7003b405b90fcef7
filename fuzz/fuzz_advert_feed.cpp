// House-advert feeds. The input is the advert selector's reply; web
// pictures it names are answered with a small picture, and the packaged
// feed stands behind it as the fallback. The slot is shown, its adverts are
// turned through and followed (their links reach the platform only through
// the allowed schemes), hidden, shown and shut down.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/promo/InGameAd.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

rt::Application& application() { return cm_fuzz::softwareApplication(1024, 600); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string kPicture = cm_fuzz::pngBytes(12, 6, 0xCC3300, "advert_feed");
    const std::string feed = cm_fuzz::text(data, size);
    rt::Application& app = application();
    wr::HttpClient http;
    cm_fuzz::answerWith(http, [&](const wr::HttpRequest& request) {
        if (request.url.find("/selector/ads/") != std::string::npos) return cm_fuzz::okReply(feed);
        return cm_fuzz::okReply(kPicture);
    });
    auto context = wr::AppContext::desktopContext(wr::ContextEnv{nullptr, CM_WRAPPER_CONTENT_DIR, "com.example.moths"});
    context->inGameAdURL = "http://127.0.0.1:9/selector/ads/?d=desktop";
    wr::HouseAdvertEnv env;
    env.installDir = CM_WRAPPER_CONTENT_DIR;
    env.http = &http;
    {
        wr::InGameAd ad(app.stage(), *context, "com.example.moths", env);
        ad.log = [](const std::string&, int) {};
        ad.loadAndShowAd(10, 20);
        for (int i = 0; i < 6; ++i) {
            cm_fuzz::drain(http);
            app.advance(1);
        }
        if (wr::AdvertRotator* r = ad.rotator()) {
            for (std::size_t i = 0; i < r->count() && i < 16; ++i) {
                wr::Advert* a = r->advertAt(i);
                cm_fuzz::check(a != nullptr, "an advert the rotator counts is missing");
                cm_fuzz::check(a->imageUrl().empty() || !a->loadingPicture() || wr::Advert::isAllowedPicture(a->imageUrl()),
                               "a picture from a refused address is loading: " + a->imageUrl());
                a->follow();
            }
            r->showAdvert(-1);
            r->showAdvert(static_cast<int>(r->count()) + 3);
        }
        ad.showNextAd();
        ad.hideAd();
        ad.showNextAd();
        ad.showAd();
        ad.shutdownAd();
        ad.showNextAd();
    }
    app.stage().removeChildren();
    return 0;
}
