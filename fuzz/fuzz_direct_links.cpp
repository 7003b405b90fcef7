// directLinks.xml: the store links of the install, read by the store
// context. The first byte picks the context (each reads its own platform's
// links; Google Play also adds the referrer), the rest is the file. Every
// link read is looked up and opened the way the more-games page opens one.

#include "WrapperFuzzSupport.hpp"

#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

class RecordingHandler final : public wr::IURLHandler {
public:
    void handleURL(const wr::SimpleURL& url) override {
        (void)url.rebuild();
        ++handled;
    }
    int handled = 0;
};

const char* const kContexts[] = {"googleplay", "amazon", "nook", "desktop", "opera", "samsung", "ark", "ios"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string ctx = kContexts[data[0] % std::size(kContexts)];
    const std::filesystem::path& dir = cm_fuzz::scratchFolder("direct_links");
    {
        std::ofstream out(dir / "directLinks.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    wr::ContextEnv env;
    env.installDir = dir;
    env.applicationId = "com.example.moths";
    std::unique_ptr<wr::AppContext> context = wr::AppContext::fromSetting(ctx, env);
    cm_fuzz::check(context && context->directLinksLoaded(), "the store links were not read");
    cm_fuzz::check(context->getPlatformName() != "unknown", "no platform for " + ctx);
    auto handler = std::make_shared<RecordingHandler>();
    context->urlHandler = handler;
    int opened = 0;
    for (const wr::AppPurchasePageLinks& link : context->directLinks) {
        const wr::AppPurchasePageLinks* found = context->findDirectLink(link.packageName);
        cm_fuzz::check(found && found->packageName == link.packageName, "a link read cannot be found again");
        cm_fuzz::check(context->openDirectLink(link.packageName), "a link read cannot be opened");
        ++opened;
        if (opened == 32) break;
    }
    cm_fuzz::check(handler->handled == opened, "opening links did not reach the URL handler");
    // A name opens exactly when the file lists it (the fuzzer does find its
    // way to listing this one).
    const std::string probe = "\x01no such package";
    const bool listed = std::any_of(context->directLinks.begin(), context->directLinks.end(),
                                    [&](const wr::AppPurchasePageLinks& l) { return l.packageName == probe; });
    cm_fuzz::check(context->openDirectLink(probe) == listed,
                   listed ? "a link listed could not be opened" : "a link nobody listed was opened");
    return 0;
}
