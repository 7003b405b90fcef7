#pragma once
// Sharing through the device's share sheet: a text with a title, or a
// picture with a text that advertises the app. The picture is encoded as
// JPEG (quality 70) into one file of the app's own storage folder,
// "image_for_share.jpg", which each picture share replaces; the share text
// is the game's message, " Play for free - " and the app's Google Play page
// (the same link in every store context).

#include "dararevir/Protocol.hpp"
#include "wrapper/shell/HostSeams.hpp"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wr {

class SharingManager final {
public:
    static constexpr const char* FILE_NAME = "image_for_share.jpg";
    static constexpr int JPEG_QUALITY = 70;

    SharingManager();
    ~SharingManager();
    SharingManager(const SharingManager&) = delete;
    SharingManager& operator=(const SharingManager&) = delete;

    // The one manager (set by its constructor); the operations need none.
    static SharingManager* INSTANCE;

    // Title and message go to the share sheet unchanged; no file, no link.
    static void shareText(const std::string& title, const std::string& message);
    // imageData is a bitmap value (BitmapValue.hpp). Throws, with nothing
    // shared, when it is no bitmap or the picture cannot be encoded or
    // written; the analytics event is sent before that.
    static void shareImage(const dararevir::Value& imageData, const std::string& title, const std::string& message);
    static void shareImage(const SDL_Surface& bitmap, const std::string& title, const std::string& message);

    // The app's Google Play page with the share referrer.
    static std::string storeLink();
    static std::string shareTextFor(const std::string& message);
    // The picture file in app storage.
    static std::filesystem::path pictureFile();
    // The whole surface as JPEG bytes; throws when it cannot be encoded.
    static std::string encodeJpeg(const SDL_Surface& bitmap, int quality);

private:
    static void saveAndShare(const SDL_Surface& bitmap, const std::string& title, const std::string& message);
};

// The host's sharing seam over the manager.
std::shared_ptr<ISharingService> sharingServiceAdapter();

}  // namespace wr
