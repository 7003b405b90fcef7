// The device shared object's server reply. The input answers the fetch the
// object starts when it is made; then the values, the server's settings and
// package names are read, a value is set and flushed (its push answered with
// the same bytes). A reply must end the fetch either synced or offline.

#include "WrapperFuzzSupport.hpp"

#include "runtime/Clock.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = cm_fuzz::scratchFolder("dso_reply");
    cm_fuzz::emptyFolder(dir);
    wr::FileStorage::setStorageDirectory(dir);
    const std::string reply = cm_fuzz::text(data, size);
    wr::HttpClient http;
    cm_fuzz::answerWith(http, [&](const wr::HttpRequest&) { return cm_fuzz::okReply(reply); });
    rt::Clock clock;
    wr::DeviceSharedObject::resetForTests();
    {
        auto dso = wr::DeviceSharedObject::prefetch(clock, "device-1", "com.example.moths", "desktop", &http);
        cm_fuzz::drain(http);
        clock.advance(wr::DeviceSharedObject::kFetchTimeoutMs + 1);
        cm_fuzz::check(dso->synced() || dso->isOffline() || dso->openRequests() == 0,
                       "the fetch neither synced nor went offline");
        (void)dso->getValue("air.com.example.moths_message");
        (void)dso->getServerSetting("interval");
        (void)dso->getPackageNames();
        dso->setValue("fuzz", "value");
        cm_fuzz::check(dso->getValue("fuzz") == std::optional<std::string>("value"), "a value set is not there");
        (void)dso->pushBody();
        dso->dump();
        dso->flush();
        cm_fuzz::drain(http);
        clock.advance(wr::DeviceSharedObject::kFetchTimeoutMs + 1);
    }
    wr::DeviceSharedObject::resetForTests();
    wr::FileStorage::setStorageDirectory(std::nullopt);
    return 0;
}
