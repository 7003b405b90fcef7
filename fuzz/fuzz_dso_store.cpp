// The device shared object's local store: the file kept under app storage
// between runs. The input is the store file; the object opens it as at
// start-up (its server failing, so the local values are all it has), a
// value is changed and flushed, and the next start-up sees it.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Clock.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

constexpr const char* kDevice = "device-1";

std::shared_ptr<wr::DeviceSharedObject> startUp(rt::Clock& clock, wr::HttpClient& http) {
    wr::DeviceSharedObject::resetForTests();
    auto dso = wr::DeviceSharedObject::prefetch(clock, kDevice, "com.example.moths", "desktop", &http);
    cm_fuzz::drain(http);
    return dso;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = cm_fuzz::scratchFolder("dso_store");
    cm_fuzz::emptyFolder(dir);
    wr::FileStorage::setStorageDirectory(dir);
    const std::filesystem::path folder = dir / wr::LocalSharedObject::kFolder;
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / wr::LocalSharedObject::fileNameFor(kDevice), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    wr::HttpClient http;
    cm_fuzz::answerWith(http, [](const wr::HttpRequest&) {
        wr::HttpResult r;
        r.status = 503;
        return r;
    });
    rt::Clock clock;
    {
        auto dso = startUp(clock, http);
        cm_fuzz::check(dso->isOffline(), "a failing server did not leave the object offline");
        (void)dso->getValue("air.com.example.moths_message");
        (void)dso->getPackageNames();
        (void)dso->getServerSetting("interval");
        dso->dump();
        dso->setValue("fuzz", "kept");
        dso->flush();
        cm_fuzz::drain(http);
    }
    {
        auto again = startUp(clock, http);
        cm_fuzz::check(again->getValue("fuzz") == std::optional<std::string>("kept"), "a flushed value was lost");
    }
    wr::DeviceSharedObject::resetForTests();
    wr::FileStorage::setStorageDirectory(std::nullopt);
    return 0;
}
