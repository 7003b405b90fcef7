// The daily updater's manifest. The input is the manifest reply; each file
// it asks for is answered with the bytes "new", so a file whose md5 matches
// them is written to app storage with its sidecar. The run must end exactly
// once, and nothing may be written outside app storage or under a name the
// manifest rule refuses.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/promo/DailyLevelUpdater.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

rt::Application& application() { return cm_fuzz::softwareApplication(600, 1024); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    wr::DailyLevelUpdater::setLog([](const std::string&) {});
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& scratch = cm_fuzz::scratchFolder("daily_manifest");
    cm_fuzz::emptyFolder(scratch);
    const std::filesystem::path storage = scratch / "storage";
    std::filesystem::create_directories(storage);
    wr::FileStorage::setStorageDirectory(storage);

    const std::string manifest = cm_fuzz::text(data, size);
    rt::Application& app = application();
    app.stage().addChild(std::make_unique<rt::Sprite>());
    wr::HttpClient http;
    int files = 0;
    cm_fuzz::answerWith(http, [&](const wr::HttpRequest& request) {
        if (request.url.size() >= 5 && request.url.compare(request.url.size() - 5, 5, "/fz1/") == 0)
            return cm_fuzz::okReply(manifest);
        ++files;
        return cm_fuzz::okReply("new");
    });
    int ended = 0;
    {
        wr::DailyUpdaterEnv env;
        env.installDir = CM_WRAPPER_CONTENT_DIR;
        env.http = &http;
        env.fileTimeoutMs = 1000;
        wr::DailyLevelUpdater updater(app.stage(), "fz1", [&] { ++ended; }, env);
        for (int i = 0; i < 40 && !ended; ++i) {
            cm_fuzz::drain(http);
            app.advance(16);
        }
        cm_fuzz::check(ended == 1, "the run ended " + std::to_string(ended) + " times");
    }
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        cm_fuzz::check(entry.path() == storage, "written outside app storage: " + entry.path().string());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(storage)) {
        const std::string name = entry.path().filename().string();
        cm_fuzz::check(entry.path().parent_path() == storage, "written below app storage: " + entry.path().string());
        const std::string base = name.size() > 4 && name.compare(name.size() - 4, 4, ".md5") == 0
                                     ? name.substr(0, name.size() - 4)
                                     : name;
        cm_fuzz::check(wr::DailyLevelUpdater::isPlainFileName(base), "a refused name was written: " + name);
    }
    app.stage().removeChildren();
    wr::FileStorage::setStorageDirectory(std::nullopt);
    return 0;
}
