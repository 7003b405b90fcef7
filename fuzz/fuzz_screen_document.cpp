// Screen documents: the editor-drawn screens of the wrapper (the reward
// screens, the newsletter sign-up, the launcher's picker) all come through
// one loader. The input is a document, built over the packaged screens'
// folder (so picture names find real pictures); every frame is entered in
// turn and the parts the screens look up are asked for.

#include "WrapperFuzzSupport.hpp"

#include "wrapper/shell/ScreenDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const char* const kParts[] = {"content", "sureButton", "noButton", "achievementText", "backdrop", "closeButton",
                              "emailText", "nameText", "submitButton", "gameList", ""};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = cm_fuzz::text(data, size);
    std::string error;
    std::unique_ptr<wr::ScreenClip> clip = wr::ScreenDocument::parse(text, CM_WRAPPER_CONTENT_DIR, &error);
    // The file road too: its size limit and the folder of the file.
    const std::filesystem::path file = cm_fuzz::scratchFolder("screen_document") / "screen.xml";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::string fileError;
    std::unique_ptr<wr::ScreenClip> fromFile = wr::ScreenDocument::load(file, &fileError);
    if (!clip) {
        cm_fuzz::check(!error.empty(), "a refused document says nothing");
        return 0;
    }
    cm_fuzz::check(clip->totalFrames() <= wr::ScreenDocument::kMaxFrames, "more frames than the limit");
    for (const char* part : kParts) (void)clip->findPart(part);
    const int frames = clip->totalFrames();
    for (int f = 0; f <= frames + 1; ++f) clip->gotoAndStop(f);
    const int listeners = clip->frameListenerCount();
    for (int f = 1; f <= frames; ++f) clip->gotoAndStop(f);
    cm_fuzz::check(clip->frameListenerCount() == listeners, "entering frames again attached more listeners");
    return 0;
}
