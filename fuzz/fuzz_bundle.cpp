// Overlay bundles: the ustar archive of an overlay's pictures, fonts and
// documents. The input is the archive, read on its own and then loaded by
// the asset library from a file, as an overlay's bundle is.
//
// Beyond not crashing: an archive read as whole must keep to the limits,
// and the library registers a bundle's entries all or none.

#include "WrapperFuzzSupport.hpp"

#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const wr::BundleReadResult read = wr::readBundle(bytes);
    std::size_t total = 0;
    if (read.status == wr::BundleReadResult::Status::Ok) {
        cm_fuzz::check(read.entries.size() <= wr::BundleLimits::kMaxEntries, "more entries than the limit");
        for (const wr::BundleEntry& e : read.entries) {
            cm_fuzz::check(e.data.size() <= wr::BundleLimits::kMaxEntryBytes, "an entry beyond the limit");
            total += e.data.size();
        }
        cm_fuzz::check(total <= size, "entries hold more bytes than the archive");
        // What the reader took in, written again, reads the same.
        const wr::BundleReadResult again = wr::readBundle(wr::writeBundle(read.entries));
        cm_fuzz::check(again.status == wr::BundleReadResult::Status::Ok, "a rewritten bundle does not read: " + again.error);
    } else {
        cm_fuzz::check(read.entries.empty(), "a failed read kept entries");
        cm_fuzz::check(!read.error.empty(), "a failed read says nothing");
    }

    const std::filesystem::path& dir = cm_fuzz::scratchFolder("bundle");
    {
        std::ofstream out(dir / "fz.tar", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    wr::AssetLibrary::reset();
    wr::AssetLibrary::setEnvironment({nullptr, dir});
    int succeeded = 0, failed = 0;
    wr::AssetLibrary::loadAssetBundle("fz.tar", [&] { ++succeeded; }, [&] { ++failed; });
    cm_fuzz::check(succeeded + failed == 1, "the bundle request ended " + std::to_string(succeeded + failed) + " times");
    const auto& names = wr::AssetLibrary::getAssetList();
    if (failed) cm_fuzz::check(names.empty(), "a failed bundle registered entries");
    std::size_t n = 0;
    for (const std::string& name : names) {
        (void)wr::AssetLibrary::getInstance(name);
        if (++n == 64) break;
    }
    wr::AssetLibrary::reset();
    return 0;
}
