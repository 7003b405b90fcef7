/*
 * Turns a picture into a JPEG file in app storage and hands that file, with an advertising text,
 * to the share sheet; a plain text goes to the sheet directly. Both picture entry points log and
 * count the share first, then meet in saveAndShare, which encodes, writes and shares in that
 * order. A failure while encoding or writing leaves as an exception before the sheet is reached.
 * The operations are static and read no instance state.
 */
#include "wrapper/promo/SharingManager.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Canvas.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/ShareSheet.hpp"
#include "wrapper/promo/BitmapValue.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <SDL_image.h>

#include <stdexcept>
#include <vector>

namespace wr {
namespace {

// Forwards the seam's virtual calls to the static operations, so it works whether or not a manager
// has been constructed.
class SharingService final : public ISharingService {
public:
    void shareImage(const dararevir::Value& imageData, const std::string& title, const std::string& message) override {
        SharingManager::shareImage(imageData, title, message);
    }
    void shareText(const std::string& title, const std::string& message) override {
        SharingManager::shareText(title, message);
    }
};

}  // namespace

SharingManager* SharingManager::INSTANCE = nullptr;

SharingManager::SharingManager() { INSTANCE = this; }

SharingManager::~SharingManager() {
    // Compared first because a later manager takes over the pointer: destroying the older one must
    // not clear the newer one's entry.
    if (INSTANCE == this) INSTANCE = nullptr;
}

void SharingManager::shareText(const std::string& title, const std::string& message) {
    Role<IShareSheet>::get().shareText(title, message);
}

void SharingManager::shareImage(const dararevir::Value& imageData, const std::string& title,
                                const std::string& message) {
    textDebug("SharingManager: shareImage title: " + title);
    TrackingManager::trackCustomEvent("shareImage");
    const rt::SurfacePtr bitmap = surfaceFromBitmapValue(imageData);
    saveAndShare(*bitmap, title, message);
}

void SharingManager::shareImage(const SDL_Surface& bitmap, const std::string& title, const std::string& message) {
    textDebug("SharingManager: shareImage title: " + title);
    TrackingManager::trackCustomEvent("shareImage");
    saveAndShare(bitmap, title, message);
}

void SharingManager::saveAndShare(const SDL_Surface& bitmap, const std::string& title, const std::string& message) {
    // Encoding finishes in memory before the file is touched, so a picture that cannot be encoded
    // leaves the previous file in place.
    const std::string bytes = encodeJpeg(bitmap, JPEG_QUALITY);
    // Replaced whole: a failed write leaves the previous picture, never half of one.
    std::string error;
    if (!rt::writeFileAtomically(pictureFile(), bytes, &error))
        throw std::runtime_error("the picture to share could not be saved: " + error);
    textDebug("SharingManager: file save complete.  Getting ready to share.");
    Role<IShareSheet>::get().shareFile(pictureFile(), title, shareTextFor(message));
    textDebug("Share Complete.");
}

std::string SharingManager::storeLink() {
    std::string host = ServiceAddresses::current().googlePlayStore;
    while (!host.empty() && host.back() == '/') host.pop_back();
    // The "%3D" is an escaped "=", which keeps utm_source=shareImage together as the single value
    // of referrer. An application id of "demo.game" gives id=air.demo.game.
    return host + "/store/apps/details?id=air." + ALSettings::applicationId() + "&referrer=utm_source%3DshareImage";
}

std::string SharingManager::shareTextFor(const std::string& message) { return message + " Play for free - " + storeLink(); }

std::filesystem::path SharingManager::pictureFile() { return FileStorage::getStorageDirectory() / FILE_NAME; }

std::string SharingManager::encodeJpeg(const SDL_Surface& bitmap, int quality) {
    if (bitmap.w < 1 || bitmap.h < 1) throw std::invalid_argument("the picture to share is empty");
    // JPEG at any quality stays below the raw pixels plus its headers.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bitmap.w) * bitmap.h * 4 + 65536);
    // The stream writes straight into buffer, which it neither owns nor enlarges, so buffer must
    // outlive it. A 100 x 50 picture gets 100 * 50 * 4 + 65536 = 85536 bytes.
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (!out) throw std::runtime_error(std::string("the picture cannot be encoded: ") + SDL_GetError());
    // The 0 keeps the stream open after saving, because its position is then read as the number of
    // bytes written.
    const int rc = IMG_SaveJPG_RW(const_cast<SDL_Surface*>(&bitmap), out, 0, quality);
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    if (rc != 0 || size <= 0) throw std::runtime_error(std::string("the picture cannot be encoded: ") + SDL_GetError());
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(size));
}

std::shared_ptr<ISharingService> sharingServiceAdapter() { return std::make_shared<SharingService>(); }

}  // namespace wr
