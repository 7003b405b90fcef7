#pragma once
// The wrapper's process-wide library of named assets that arrive in overlay
// bundles (see AssetBundle.hpp). Bundles load one at a time in the order
// asked for; every entry is recorded under its entry name, and getInstance
// hands out a fresh asset for a name.
//
// Entry kinds, told by the name: ".xml" a document (UTF-8 bytes), ".png" a
// picture (a display picture at the image's own size), a name ending in
// "fontdef" marks a font: its companion entry (the same name with the first
// "fontdef" replaced by the bundle extension) holds a TrueType/OpenType face,
// registered with the runtime's fonts under the family named by the marker's
// text, or by the face's own family name when the marker is empty.
//
// A bundle is checked as a whole before anything of it is registered: a
// file that cannot be read, a truncated, oversized or malformed archive, a
// picture that does not decode (or is larger than kMaxPictureSide) and a
// document that does not parse each give one log line and the request's
// failure callback. A file that is no archive at all is a module without
// entries: its success callback runs and nothing is registered.
//
// A request's path is resolved through the downloaded-file override; a
// packaged name is then looked up in the package folder (no folder set: the
// request fails rather than read from the working directory). A web address
// (http:// or https://) goes through the shared HTTP client unchanged.
// Completion arrives from the loop (the clock's next turn or the HTTP
// client's pump), never inside loadAssetBundle, unless no clock was set.

#include "runtime/Canvas.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Clock;
}

namespace wr {

class OverlayPicture;

enum class AssetKind { Document, Picture, FontMarker, Data };

// A fresh instance of a registered entry; nothing in it is shared with
// other instances.
struct Asset {
    AssetKind kind = AssetKind::Data;
    std::string name;
    // The entry's bytes (documents, fonts, data).
    std::string bytes;
    // Pictures only: a display picture of its own.
    std::unique_ptr<OverlayPicture> picture;

    Asset();
    ~Asset();
    Asset(Asset&&) noexcept;
    Asset& operator=(Asset&&) noexcept;
};

struct AssetQue {
    std::string filePath;
    std::function<void()> successFunction;
    std::function<void()> failFunction;
};

struct AssetLibraryEnv {
    // Timers of the loop; without one a local bundle completes at once
    // (still after the request has been queued and started).
    rt::Clock* clock = nullptr;
    // Where packaged bundles lie.
    std::filesystem::path packageDir;
};

class AssetLibrary final {
public:
    AssetLibrary() = delete;

    static constexpr const char* kBundleExtension = ".tar";
    static constexpr int kMaxPictureSide = 4096;

    // The bundle file of an overlay: its name with the bundle extension.
    static std::string bundleFileName(const std::string& overlayName);

    static void setEnvironment(AssetLibraryEnv env);

    // Queues a request; when nothing loads, it starts within the call.
    static void loadAssetBundle(const std::string& filePath, std::function<void()> reSuccess,
                                std::function<void()> reFail = {});
    // A new instance of the entry registered under the name; null for none.
    static std::unique_ptr<Asset> getInstance(const std::string& name);
    // Every registered name in registration order, duplicates kept.
    static const std::vector<std::string>& getAssetList();

    // A bundle is loading now, and the path it was started with.
    static bool busy();
    static std::optional<std::string> loadingPath();
    static std::size_t queuedCount();

    // Forgets every request, entry and environment (tests).
    static void reset();

private:
    static void startNext();
    static void complete(unsigned generation, std::optional<std::string> bytes, const std::string& error);
};

}  // namespace wr
