/*
 * Loads overlay bundles one at a time and keeps their entries by name for later copies.
 * loadAssetBundle queues a request, startNext fetches its bytes over HTTP or from a file, and
 * complete registers them, runs one of the two callbacks and starts the next request.
 * registerBundle decodes and parses everything before it stores anything, then hands font markers
 * to registerFonts. All steps share one State, whose generation number ties each completion to the
 * request it was started for. getInstance builds a separate Asset from a stored entry.
 */
#include "wrapper/promo/AssetLibrary.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <SDL_image.h>
#include <pugixml.hpp>

#include <deque>
#include <exception>
#include <map>

namespace wr {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// What a name is registered to: the entry's kind and bytes, and for a
// picture its decoded pixels, copied into every instance.
struct EntryClass {
    AssetKind kind = AssetKind::Data;
    std::string bytes;
    // Null for entries that are not pictures; getInstance relies on this to decide whether an
    // asset gets a picture.
    std::shared_ptr<SDL_Surface> pixels;
};

struct State {
    std::map<std::string, std::shared_ptr<const EntryClass>> entries;
    std::vector<std::string> list;
    // Requests still waiting; the one being loaded has been moved to current and is not counted
    // here.
    std::deque<AssetQue> queue;
    bool busy = false;
    AssetQue current;
    std::optional<std::string> currentPath;
    unsigned generation = 0;
    AssetLibraryEnv env;
    HttpRequestId http = 0;
};

State& state() {
    static State s;
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isWebAddress(const std::string& p) { return p.rfind("http://", 0) == 0 || p.rfind("https://", 0) == 0; }

// The match is on the exact ending and case matters: "a.PNG" is plain Data and is not decoded.
AssetKind kindOf(const std::string& name) {
    if (endsWith(name, ".xml")) return AssetKind::Document;
    if (endsWith(name, ".png")) return AssetKind::Picture;
    if (endsWith(name, "fontdef")) return AssetKind::FontMarker;
    return AssetKind::Data;
}

// The casts through unsigned char keep bytes above 127 from being sign-extended into the higher
// ones. The bytes 0, 0, 1, 0 give 256. The caller makes sure that at + 3 is inside the string.
std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Decodes a PNG entry, refusing pictures too large to keep before any
// pixel memory is taken. Null with `why` set when it cannot be used.
std::shared_ptr<SDL_Surface> decodePicture(const std::string& bytes, std::string& why) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach just past the height: signature at 0 to 7, chunk length at 8 to 11, "IHDR" at
    // 12 to 15, width at 16 to 19 and height at 20 to 23.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        why = "not a PNG picture";
        return nullptr;
    }
    const std::uint32_t w = bigEndian32(bytes, 16), h = bigEndian32(bytes, 20);
    if (w == 0 || h == 0 || w > AssetLibrary::kMaxPictureSide || h > AssetLibrary::kMaxPictureSide) {
        why = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is outside the limits";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close rw, on failure as well. rw reads straight from bytes without a
    // copy, so the string must stay alive until the decode returns.
    SDL_Surface* raw = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!raw) {
        why = std::string("picture does not decode (") + IMG_GetError() + ")";
        return nullptr;
    }
    rt::SurfacePtr argb = rt::toArgb(raw);
    SDL_FreeSurface(raw);
    if (!argb) {
        why = "picture could not be converted";
        return nullptr;
    }
    return std::shared_ptr<SDL_Surface>(argb.release(), SurfaceFree{});
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // A non-blank character is known to exist here, so the backward search finds one too. " My
    // Font\r\n" becomes "My Font"; inner blanks stay.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

void registerFonts(const std::vector<std::string>& markers) {
    auto& entries = state().entries;
    for (const std::string& marker : markers) {
        std::string companion = marker;
        // Markers reach this point only if their name ends in "fontdef", so find succeeds; with
        // npos, replace would throw.
        companion.replace(companion.find("fontdef"), 7, AssetLibrary::kBundleExtension);
        // The lookup covers entries of bundles registered earlier as well, so a marker can name a
        // font that came in another bundle.
        auto face = entries.find(companion);
        if (face == entries.end()) {
            rt::log("Asset library: font " + marker + " has no entry " + companion);
            continue;
        }
        std::string family;
        if (auto m = entries.find(marker); m != entries.end()) family = trimmed(m->second->bytes);
        // The marker's text names the family. When it is blank or longer than 100 bytes, the name
        // is read from the font data instead.
        if (family.empty() || family.size() > 100) family = rt::Fonts::familyNameOf(face->second->bytes);
        if (family.empty()) {
            rt::log("Asset library: entry " + companion + " is no font");
            continue;
        }
        rt::Fonts::registerFamilyData(family, face->second->bytes);
    }
}

// Checks the whole bundle, then registers it. False (one log line) when the
// bundle is unusable; nothing of it is registered then.
bool registerBundle(const std::string& bytes, const std::string& path) {
    BundleReadResult read = readBundle(bytes);
    if (read.status == BundleReadResult::Status::NotABundle) {
        rt::log("Asset library: " + path + " holds no bundle; nothing registered");
        // Counts as success: the success callback runs although no entry was added.
        return true;
    }
    if (read.status == BundleReadResult::Status::Malformed) {
        rt::log("Asset library: bundle " + path + " is unusable: " + read.error);
        return false;
    }
    // Entries gather here first, so a bad picture or document in the last one can still reject the
    // bundle with the registry untouched.
    std::vector<std::pair<std::string, std::shared_ptr<const EntryClass>>> made;
    for (BundleEntry& e : read.entries) {
        auto cls = std::make_shared<EntryClass>();
        cls->kind = kindOf(e.name);
        if (cls->kind == AssetKind::Picture) {
            std::string why;
            cls->pixels = decodePicture(e.data, why);
            if (!cls->pixels) {
                rt::log("Asset library: bundle " + path + " is unusable: entry " + e.name + ": " + why);
                return false;
            }
        } else if (cls->kind == AssetKind::Document) {
            // Parsed only as a check; the tree is thrown away and the entry keeps its raw bytes.
            pugi::xml_document doc;
            const pugi::xml_parse_result parsed = doc.load_buffer(e.data.data(), e.data.size());
            if (!parsed) {
                rt::log("Asset library: bundle " + path + " is unusable: document " + e.name +
                        " does not parse (" + parsed.description() + ")");
                return false;
            }
        }
        cls->bytes = std::move(e.data);
        made.emplace_back(std::move(e.name), std::move(cls));
    }
    std::vector<std::string> fontMarkers;
    for (auto& [name, cls] : made) {
        // An entry without a name could not be asked for, so it is left out.
        if (name.empty()) continue;
        if (endsWith(name, "fontdef")) fontMarkers.push_back(name);
        state().list.push_back(name);
        // A repeated name replaces the older entry, while the list keeps both mentions. Assets
        // already handed out hold their own copies and do not change.
        state().entries[name] = cls;
    }
    // Runs after the loop because a font may stand behind its marker in the bundle and must be in
    // entries to be found.
    registerFonts(fontMarkers);
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& p, std::string& error) {
    // Links are followed: a package folder may link its bundles in.
    rt::FileRead read = rt::readRegularFile(p, BundleLimits::kMaxBundleBytes, rt::Links::Follow);
    if (read.ok()) return std::move(read.bytes);
    // The text continues complete's log line right after the path, so it starts with a verb.
    error = read.status == rt::FileRead::Status::TooLarge ? "is larger than the bundle limit" : "cannot be read";
    return std::nullopt;
}

// Exceptions end here, so a failing callback cannot stop complete from starting the next request.
// A callback that was not given is skipped.
void guardedCall(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        rt::log(std::string("Asset library: the ") + what + " callback failed: " + e.what());
    } catch (...) {
        rt::log(std::string("Asset library: the ") + what + " callback failed");
    }
}

}  // namespace

// Destroying the owned picture needs the full OverlayPicture type, which this file includes.
Asset::Asset() = default;
Asset::~Asset() = default;
Asset::Asset(Asset&&) noexcept = default;
Asset& Asset::operator=(Asset&&) noexcept = default;

std::string AssetLibrary::bundleFileName(const std::string& overlayName) { return overlayName + kBundleExtension; }

void AssetLibrary::setEnvironment(AssetLibraryEnv env) { state().env = std::move(env); }

void AssetLibrary::loadAssetBundle(const std::string& filePath, std::function<void()> reSuccess,
                                   std::function<void()> reFail) {
    state().queue.push_back({filePath, std::move(reSuccess), std::move(reFail)});
    // While a request is running the new one only waits; complete reaches it through startNext.
    // This also holds for calls made from inside a callback, since busy is still set then.
    if (!state().busy) startNext();
}

void AssetLibrary::startNext() {
    State& s = state();
    if (s.queue.empty()) {
        s.busy = false;
        s.currentPath.reset();
        s.current = {};
        return;
    }
    s.busy = true;
    s.current = std::move(s.queue.front());
    s.queue.pop_front();
    // Each round gets a new number that its completion must bring back. If round 3 is under way
    // and reset moves the counter to 4, the next load runs as 5 and a late answer for 3 is
    // ignored.
    const unsigned gen = ++s.generation;
    const std::string path = s.current.filePath;
    s.currentPath = path;
    if (isWebAddress(path)) {
        HttpRequest request = HttpRequest::get(path);
        request.maxBodyBytes = BundleLimits::kMaxBundleBytes;
        s.http = HttpClient::instance().send(std::move(request), [gen](const HttpResult& r) {
            state().http = 0;
            // An answer that is not ok becomes a failure without bytes. When it carries no error
            // text, the status stands in, as in "status 404".
            if (r.ok())
                complete(gen, r.body, {});
            else
                complete(gen, std::nullopt, r.error.empty() ? "status " + std::to_string(r.status) : r.error);
        });
        return;
    }
    std::optional<std::string> bytes;
    std::string error;
    // An empty result means the name was refused. An absolute one is read as it stands, a relative
    // one below packageDir.
    const std::string resolved = FileStorage::getFilePath(path);
    if (resolved.empty()) {
        error = "is not an acceptable name";
    } else {
        std::filesystem::path file(resolved);
        // A packaged name is read from the package folder only, never from
        // wherever the process happens to run.
        if (file.is_relative() && s.env.packageDir.empty())
            error = "has no package folder to come from";
        else
            bytes = readFile(file.is_relative() ? s.env.packageDir / file : file, error);
    }
    // With a clock, the completion comes from a timer, so callbacks do not run inside
    // loadAssetBundle. Without one, they run before it returns when the library was idle.
    if (rt::Clock* clock = s.env.clock) {
        clock->setTimeout(0, [gen, bytes = std::move(bytes), error] { complete(gen, bytes, error); },
                          clock->lifeToken());
    } else {
        complete(gen, std::move(bytes), error);
    }
}

void AssetLibrary::complete(unsigned generation, std::optional<std::string> bytes, const std::string& error) {
    State& s = state();
    // Drops answers from before a reset or for a round that has already finished.
    if (generation != s.generation || !s.busy) return;
    const std::string path = s.currentPath.value_or("");
    // Moved out of the shared state first, so the callbacks stay alive even if one of them calls
    // reset and State is replaced.
    const AssetQue request = std::move(s.current);
    bool ok = false;
    if (bytes) {
        ok = registerBundle(*bytes, path);
    } else {
        rt::log("Asset library: bundle " + path + " " + error);
    }
    guardedCall(ok ? request.successFunction : request.failFunction, ok ? "success" : "failure");
    // A callback that reset the library ended this round.
    if (generation != state().generation) return;
    // busy stays set until startNext finds the queue empty, so the requests run strictly in the
    // order they were queued.
    startNext();
}

std::unique_ptr<Asset> AssetLibrary::getInstance(const std::string& name) {
    auto it = state().entries.find(name);
    if (it == state().entries.end()) return nullptr;
    auto asset = std::make_unique<Asset>();
    asset->kind = it->second->kind;
    asset->name = name;
    asset->bytes = it->second->bytes;
    // Converting the stored surface yields a new one, so drawing into one instance's picture
    // leaves the entry and other instances alone. Unknown names return null above.
    if (it->second->pixels) asset->picture = std::make_unique<OverlayPicture>(rt::toArgb(it->second->pixels.get()));
    return asset;
}

const std::vector<std::string>& AssetLibrary::getAssetList() { return state().list; }
bool AssetLibrary::busy() { return state().busy; }
std::optional<std::string> AssetLibrary::loadingPath() { return state().currentPath; }
std::size_t AssetLibrary::queuedCount() { return state().queue.size(); }

void AssetLibrary::reset() {
    State& s = state();
    if (s.http) HttpClient::instance().cancel(s.http);
    // The counter is carried over the wipe and moved on; starting again from 0 would let an old
    // completion match a new round.
    const unsigned gen = s.generation + 1;
    // Everything else goes, including the environment: setEnvironment has to be called again
    // before packaged names can load. Waiting requests are dropped without either callback.
    s = State{};
    s.generation = gen;
}

}  // namespace wr
