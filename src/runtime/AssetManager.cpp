/*
 * Turns queued folders and files into textures, atlases, XML documents and sound paths that are
 * looked up by name. Entries collect in m_queue, loadQueue() expands them into m_jobs, and each
 * step() then loads one job through loadJob(), which picks a loader by file extension. loadNow()
 * sends its own job list through the same loaders without touching the queue or the progress.
 * Single pictures and atlas sheets both go through textureFromFile(), which shares uploads by
 * canonical path. The progress callback may purge, start another load or destroy the manager, so
 * the stepping code checks a weak pointer to m_alive after running it.
 */
#include "runtime/AssetManager.hpp"

#include "runtime/Log.hpp"
#include "runtime/PictureFile.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

namespace rt {

namespace fs = std::filesystem;

namespace {

enum class Kind { Image, Xml, Sound, Other };

std::string lowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Goes by the last extension alone, in any letter case, and never opens the file: "A.PNG" is an
// image. A name such as ".png" has no extension for std::filesystem and so counts as Other.
Kind kindOf(const fs::path& p) {
    const std::string ext = lowerExtension(p);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return Kind::Image;
    if (ext == ".xml") return Kind::Xml;
    if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") return Kind::Sound;
    return Kind::Other;
}

// Gives one key for the different spellings of a path, with links and ".." resolved. The weak form
// accepts a path whose end does not exist; if resolving fails, the path is merely tidied as text.
// keepPixels(), takePixels() and textureFromFile() must all use it, or their keys would not meet.
std::string canonicalKey(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : c.string();
}

// Keys sharing a prefix lie side by side in a sorted map, so the loop starts at the first
// candidate and stops at the first mismatch. With "jump", "run_0", "run_1", "walk" and the prefix
// "run_", it starts at "run_0" and ends at "walk". An empty prefix matches every key. The map
// needs a transparent comparator to be searched by string_view.
template <typename Map>
std::vector<std::string> keysWithPrefix(const Map& map, std::string_view prefix) {
    std::vector<std::string> out;
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

constexpr int kMaxFolderDepth = 32;

// One walk of a content folder. Each real folder is walked once, and a
// symbolic link to a folder is followed only when it leads to a folder
// inside the walked one that the walk has not seen: links out of the
// content, or round in a loop, would load foreign files or never end.
struct FolderWalk {
    fs::path root;  // canonical
    std::set<fs::path> seen;
    std::vector<fs::path> files;
    // Runs parallel to files: displays[i] is the log path of files[i], so the two must grow
    // together.
    std::vector<std::string> displays;

    // Compares whole path components, not characters, so "/game/assets2" is not inside
    // "/game/assets". A folder counts as inside itself. Both paths should be canonical, as links
    // and ".." are not resolved here.
    static bool inside(const fs::path& p, const fs::path& folder) {
        auto pi = p.begin();
        for (auto fi = folder.begin(); fi != folder.end(); ++fi, ++pi) {
            if (pi == p.end() || *pi != *fi) return false;
        }
        return true;
    }

    void walk(const fs::path& dir, const std::string& display, int depth) {
        if (depth > kMaxFolderDepth) {
            log("Asset folder " + display + " is nested too deeply; not walked further");
            return;
        }
        std::error_code ec;
        const fs::path real = fs::canonical(dir, ec);
        // A folder reached a second time ends here silently. If a link led to it first, its files
        // keep the display path of that link.
        if (ec || !seen.insert(real).second) return;
        // Entries are gathered and sorted before any is used, because directory iteration has no
        // fixed order and later assets replace earlier ones of the same name. A read error part
        // way drops all of this folder's entries, not just the rest.
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
        if (ec) {
            log("Asset folder " + display + " could not be read: " + ec.message());
            return;
        }
        std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        for (const fs::directory_entry& e : entries) {
            const std::string fname = e.path().filename().string();
            if (fname.empty() || fname[0] == '.') continue;
            std::error_code dec;
            if (e.is_directory(dec)) {
                if (e.is_symlink(dec)) {
                    // is_directory() above follows links, so a linked folder gets here and must be
                    // judged by its real target.
                    const fs::path target = fs::canonical(e.path(), dec);
                    if (dec || !inside(target, root)) {
                        log("Asset folder " + display + "/" + fname +
                            " is a link to a folder outside the content; not followed");
                        continue;
                    }
                    // The second test catches a link to the current folder or one of its parents,
                    // which would lead back round to here.
                    if (seen.count(target) || inside(real, target)) {
                        log("Asset folder " + display + "/" + fname +
                            " is a link to a folder already walked; not followed");
                        continue;
                    }
                }
                walk(e.path(), display + "/" + fname, depth + 1);
            } else if (kindOf(e.path()) != Kind::Other) {
                files.push_back(e.path());
                displays.push_back(display + "/" + fname);
            }
        }
    }
};

}  // namespace

AssetManager::AssetManager(SDL_Renderer* renderer, fs::path baseDirectory)
    : m_renderer(renderer), m_base(std::move(baseDirectory)) {}

AssetManager::~AssetManager() = default;

// Drops the folder and the last extension only: "ui/hero.idle.png" becomes "hero.idle". Files of
// the same name in different folders therefore share one asset name.
std::string AssetManager::assetName(const fs::path& path) { return path.filename().stem().string(); }

void AssetManager::enqueue(const std::string& path) { m_queue.push_back({path, {}}); }

void AssetManager::enqueueWithName(const std::string& path, const std::string& name) {
    m_queue.push_back({path, name});
}

// Appends to the caller's list and changes no member, so loadNow() can use it while a load is
// running. With an empty base, a relative path stays relative to the working directory.
void AssetManager::expand(const QueueEntry& entry, std::vector<Job>& jobs) const {
    fs::path p(entry.path);
    if (p.is_relative() && !m_base.empty()) p = m_base / p;
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        if (!entry.name.empty()) log("Asset folder " + entry.path + " cannot take the name \"" + entry.name + "\"; its files keep their own names");
        FolderWalk walk;
        // The content folder bounds the walk; a queued folder outside it is
        // its own bound.
        std::error_code bec;
        const fs::path base = m_base.empty() ? fs::path() : fs::canonical(m_base, bec);
        const fs::path start = fs::canonical(p, bec);
        // Bounding by the base rather than the queued folder lets a link in "assets/ui" lead to
        // "assets/shared" when the base holds both.
        walk.root = !base.empty() && FolderWalk::inside(start, base) ? base : start;
        walk.walk(p, entry.path, 0);
        for (std::size_t i = 0; i < walk.files.size(); ++i)
            jobs.push_back({walk.files[i], walk.displays[i], assetName(walk.files[i])});
        return;
    }
    if (kindOf(p) == Kind::Other) {
        if (m_verbose) log("Asset " + entry.path + " is of no known kind; ignored");
        return;
    }
    // A missing file still becomes a job, so it is reported (and, for a
    // picture, replaced by a placeholder) in its turn.
    jobs.push_back({p, entry.path, entry.name.empty() ? assetName(p) : entry.name});
}

bool AssetManager::loadQueue(ProgressFn onProgress) {
    // The queued entries stay in m_queue, ready for a loadQueue() call made after the current load
    // ends.
    if (m_loading) {
        log("The asset queue is already loading; the new request waits for it to finish");
        return false;
    }
    m_jobs.clear();
    for (const QueueEntry& e : m_queue) expand(e, m_jobs);
    m_queue.clear();
    m_next = 0;
    m_lastRatio = 0;
    m_onProgress = std::move(onProgress);
    m_loading = true;
    if (m_verbose) log("Loading " + std::to_string(m_jobs.size()) + " asset files");
    return true;
}

void AssetManager::report(double ratio) {
    // Taking the larger of the new and the last ratio keeps progress from going backwards;
    // loadQueue() sets the last one back to 0.
    ratio = std::clamp(std::max(ratio, m_lastRatio), 0.0, 1.0);
    m_lastRatio = ratio;
    if (m_verbose) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", ratio * 100.0);
        log(std::string("Asset loading progress ") + buf);
    }
    if (m_onProgress) {
        ProgressFn fn = m_onProgress;  // the callback may purge or reload
        fn(ratio);
    }
}

// All load state is reset before the callback runs, so the callback can call loadQueue() and find
// the manager idle. Nothing may touch a member after fn, since it may have destroyed the manager.
void AssetManager::finish() {
    m_loading = false;
    m_jobs.clear();
    m_next = 0;
    m_uploaded.clear();
    ProgressFn fn = std::move(m_onProgress);
    m_onProgress = nullptr;
    m_lastRatio = 1.0;
    if (m_verbose) log("Asset loading complete");
    if (fn) fn(1.0);
}

bool AssetManager::step() {
    if (!m_loading) return false;
    // m_alive dies with the manager, so this weak pointer, held on the stack, tells whether `this`
    // still exists after a callback.
    std::weak_ptr<int> alive = m_alive;
    if (m_next < m_jobs.size()) {
        // The job is copied and m_next moved on first, so the job stays valid even if m_jobs is
        // cleared meanwhile.
        const Job job = m_jobs[m_next++];
        loadJob(job);
        if (alive.expired() || !m_loading) return false;
        // The last job skips report() and goes to finish(), so 1.0 is not sent twice. Three files
        // give 1/3, 2/3 and then 1.0.
        if (m_next < m_jobs.size()) {
            report(static_cast<double>(m_next) / static_cast<double>(m_jobs.size()));
            if (alive.expired()) return false;
            return m_loading;
        }
    }
    finish();
    if (alive.expired()) return false;
    return m_loading;  // true only when the callback started another load
}

// The time is checked between files, so one slow file can overrun the budget. With 8 ms and files
// of 5 ms each, two are loaded: 5 is below 8, 10 is not.
bool AssetManager::pump(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::weak_ptr<int> alive = m_alive;
    bool more = step();
    while (more && !alive.expired()) {
        const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (spent >= budgetMs) break;
        more = step();
    }
    return more;
}

void AssetManager::loadAll(ProgressFn onProgress) {
    // If a load is already running, nothing is loaded here and onProgress is never called.
    if (!loadQueue(std::move(onProgress))) return;
    std::weak_ptr<int> alive = m_alive;
    // Also carries through a further load that the final callback starts, because step() then
    // returns true.
    while (step() && !alive.expired()) {
    }
}

void AssetManager::loadNow(const std::string& path) {
    std::vector<Job> jobs;
    expand(QueueEntry{path, {}}, jobs);
    for (const Job& job : jobs) loadJob(job);
}

void AssetManager::loadJob(const Job& job) {
    if (m_verbose) log("Loading asset " + job.display + " as \"" + job.name + "\"");
    switch (kindOf(job.file)) {
        case Kind::Image: loadImage(job); break;
        case Kind::Xml: loadXml(job); break;
        case Kind::Sound: {
            std::error_code ec;
            // A missing sound leaves an earlier entry of the same name in place.
            if (!fs::is_regular_file(job.file, ec)) {
                log("Sound file " + job.display + " is missing; \"" + job.name + "\" stays silent");
                break;
            }
            if (m_sounds.count(job.name)) log("Sound \"" + job.name + "\" is replaced by " + job.display);
            m_sounds[job.name] = job.file.string();
            break;
        }
        case Kind::Other: break;
    }
}

// Returns the texture for a picture, or null with `error` set to a phrase that callers put after
// the file's name, such as "is missing". Failures are not remembered, so a later call tries the
// file again.
TexturePtr AssetManager::textureFromFile(const fs::path& file, std::string& error) {
    error.clear();
    const std::string key = canonicalKey(file);
    if (auto it = m_uploaded.find(key); it != m_uploaded.end()) return it->second;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "is missing";
        return nullptr;
    }
    std::string why;
    SDL_Surface* surface = loadPictureFile(file.string(), why);
    if (!surface) {
        error = "could not be read (" + why + ")";
        return nullptr;
    }
    // Has to happen before the surface is freed, and does not depend on the upload: the pixels are
    // kept even without a renderer.
    if (m_keepPixels.count(key))
        if (SurfacePtr argb = toArgb(surface)) m_pixels[key] = std::move(argb);
    TexturePtr tex;
    if (m_renderer) {
        tex = Texture::fromSurface(m_renderer, surface);
        if (!tex) error = std::string("could not become a texture (") + SDL_GetError() + ")";
    } else {
        error = "is not uploaded: the asset manager has no renderer";
    }
    SDL_FreeSurface(surface);
    if (tex) m_uploaded[key] = tex;
    return tex;
}

void AssetManager::loadImage(const Job& job) {
    std::string error;
    TexturePtr tex = textureFromFile(job.file, error);
    if (!tex) {
        tex = Texture::placeholder(m_renderer);
        log("Picture " + job.display + " " + error + (tex ? "; showing a placeholder" : ""));
    }
    // When not even a placeholder can be made, the name keeps whatever texture it had.
    if (!tex) return;
    if (m_textures.count(job.name)) log("Texture \"" + job.name + "\" is replaced by " + job.display);
    m_textures[job.name] = std::move(tex);
}

// The parsed document is kept only when it is not an atlas; for an atlas it is destroyed when this
// method returns.
void AssetManager::loadXml(const Job& job) {
    auto doc = std::make_unique<pugi::xml_document>();
    std::error_code ec;
    if (!fs::is_regular_file(job.file, ec)) {
        log("XML file " + job.display + " is missing");
        return;
    }
    pugi::xml_parse_result res = doc->load_file(job.file.c_str());
    if (!res) {
        log("XML file " + job.display + " is not valid XML (" + res.description() + " at offset " +
            std::to_string(res.offset) + "); skipped");
        return;
    }
    if (TextureAtlas::isAtlasXml(*doc)) {
        loadAtlas(job, *doc);
        return;
    }
    if (m_xmls.count(job.name)) log("XML \"" + job.name + "\" is replaced by " + job.display);
    m_xmls[job.name] = std::move(doc);
}

void AssetManager::loadAtlas(const Job& job, const pugi::xml_document& doc) {
    const std::string imagePath = TextureAtlas::imagePath(doc);
    // The sheet is looked for beside the XML, by file name only: a path in
    // the file cannot point the loader anywhere else.
    const fs::path sheetName = fs::path(imagePath).filename();
    // This text is used when no sheet name was found; otherwise textureFromFile() overwrites it
    // with its own reason.
    std::string error = "names no imagePath";
    TexturePtr sheet;
    if (!sheetName.empty()) {
        sheet = textureFromFile(job.file.parent_path() / sheetName, error);
        if (!sheet) error = "sheet " + sheetName.string() + " " + error;
    }
    std::unique_ptr<TextureAtlas> atlas;
    if (sheet) {
        atlas = std::make_unique<TextureAtlas>(sheet, doc, job.display);
    } else {
        TexturePtr placeholder = Texture::placeholder(m_renderer);
        log("Texture atlas " + job.display + ": " + error + (placeholder ? "; its pictures show a placeholder" : ""));
        atlas = std::make_unique<TextureAtlas>(TextureAtlas::withPlaceholder(placeholder, doc, job.display));
    }
    // Replacing in place keeps the atlas's position, which decides which atlas getTexture() asks
    // first. The old atlas is destroyed here, so pointers to it from getTextureAtlas() become
    // invalid.
    for (auto& [name, existing] : m_atlases) {
        if (name == job.name) {
            log("Texture atlas \"" + job.name + "\" is replaced by " + job.display);
            existing = std::move(atlas);
            return;
        }
    }
    m_atlases.emplace_back(job.name, std::move(atlas));
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    // Atlases are asked in load order, and the first that knows the name wins.
    for (const auto& [atlasName, atlas] : m_atlases)
        if (TexturePtr t = atlas->getTexture(name)) return t;
    return nullptr;
}

std::vector<TexturePtr> AssetManager::getTextures(std::string_view prefix) const {
    // emplace() leaves an existing key alone, so filling in this order gives the same precedence
    // as getTexture(): single pictures, then earlier atlases.
    std::map<std::string, TexturePtr, std::less<>> merged;
    for (auto it = m_textures.lower_bound(prefix); it != m_textures.end() && it->first.starts_with(prefix); ++it)
        merged.emplace(it->first, it->second);
    for (const auto& [atlasName, atlas] : m_atlases)
        for (const std::string& n : atlas->getNames(prefix)) merged.emplace(n, atlas->getTexture(n));
    std::vector<TexturePtr> out;
    out.reserve(merged.size());
    for (auto& [n, t] : merged) out.push_back(t);
    return out;
}

std::vector<std::string> AssetManager::getTextureNames(std::string_view prefix) const {
    std::vector<std::string> names = keysWithPrefix(m_textures, prefix);
    for (const auto& [atlasName, atlas] : m_atlases)
        for (std::string& n : atlas->getNames(prefix)) names.push_back(std::move(n));
    std::sort(names.begin(), names.end());
    // unique() removes only neighbouring duplicates, so the sort must come first. A name can occur
    // both as a single picture and in several atlases.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

const TextureAtlas* AssetManager::getTextureAtlas(const std::string& name) const {
    for (const auto& [atlasName, atlas] : m_atlases)
        if (atlasName == name) return atlas.get();
    return nullptr;
}

const pugi::xml_document* AssetManager::getXml(const std::string& name) const {
    auto it = m_xmls.find(name);
    return it == m_xmls.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetManager::getXmlNames(std::string_view prefix) const {
    return keysWithPrefix(m_xmls, prefix);
}

std::string AssetManager::getSoundPath(const std::string& name) const {
    auto it = m_sounds.find(name);
    return it == m_sounds.end() ? std::string() : it->second;
}

std::vector<std::string> AssetManager::getSoundNames(std::string_view prefix) const {
    return keysWithPrefix(m_sounds, prefix);
}

// Must be called before the picture is loaded, since the pixels are saved while textureFromFile()
// decodes it. The path is used as given: the base directory is not put in front as in expand().
void AssetManager::keepPixels(const fs::path& file) { m_keepPixels.insert(canonicalKey(file)); }

SurfacePtr AssetManager::takePixels(const fs::path& file) {
    auto it = m_pixels.find(canonicalKey(file));
    if (it == m_pixels.end()) return nullptr;
    SurfacePtr out = std::move(it->second);
    m_pixels.erase(it);
    return out;
}

void AssetManager::addTexture(const std::string& name, TexturePtr texture) {
    if (!texture) return;
    m_textures[name] = std::move(texture);
}

void AssetManager::addXml(const std::string& name, std::unique_ptr<pugi::xml_document> xml) {
    if (!xml) return;
    m_xmls[name] = std::move(xml);
}

// Removes a directly stored texture only; an atlas region of the same name then becomes visible
// through getTexture().
bool AssetManager::removeTexture(const std::string& name) { return m_textures.erase(name) != 0; }

bool AssetManager::removeTextureAtlas(const std::string& name) {
    auto it = std::find_if(m_atlases.begin(), m_atlases.end(), [&](const auto& a) { return a.first == name; });
    if (it == m_atlases.end()) return false;
    m_atlases.erase(it);
    return true;
}

bool AssetManager::removeXml(const std::string& name) { return m_xmls.erase(name) != 0; }

bool AssetManager::removeSound(const std::string& name) { return m_sounds.erase(name) != 0; }

// An abandoned load gets no final 1.0, as the callback is dropped uncalled. The renderer, base
// directory and m_keepPixels survive, so a marked picture has its pixels kept again when it is
// reloaded.
void AssetManager::purge() {
    if (m_loading && m_verbose) log("Asset loading abandoned by a purge");
    m_loading = false;
    m_jobs.clear();
    m_next = 0;
    m_onProgress = nullptr;
    m_uploaded.clear();
    m_pixels.clear();
    m_queue.clear();
    m_textures.clear();
    m_atlases.clear();
    m_xmls.clear();
    m_sounds.clear();
}

}  // namespace rt
