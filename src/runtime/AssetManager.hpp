#pragma once
// Loads the game's packaged files by name, stepwise from the event loop so a
// loading bar can move while it works.
//
// Entries are queued relative to a base directory: a folder (walked
// recursively, entries in byte order of their names, a folder's contents
// where the folder sorts) or a single file. loadQueue() starts loading; the
// loop then calls step() or pump() each frame. Every file becomes an asset
// named by its file name without the last extension (the folder path is
// dropped), or by the name it was queued with:
//   .png .jpg .jpeg   a texture (needs the renderer)
//   .xml              a TextureAtlas when its root is <TextureAtlas> (its
//                     sheet is the file named by imagePath in the XML's own
//                     folder; its regions become textures by sub-texture
//                     name), otherwise a kept XML document
//   .mp3 .ogg .wav    a sound: only its path is recorded, playing is the
//                     sound manager's job
// Anything else is ignored. A later asset of the same kind and name replaces
// an earlier one (with a log line).
//
// Bad files never stop the queue: a missing or unreadable picture gives one
// log line and a visible placeholder texture under its name, a broken XML
// file or atlas one log line (an atlas whose sheet is missing shows the
// placeholder for each of its names). Nothing here throws.

#include "runtime/Canvas.hpp"
#include "runtime/TextureAtlas.hpp"
#include "runtime/Texture.hpp"

#include <pugixml.hpp>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class AssetManager final {
public:
    using ProgressFn = std::function<void(double ratio)>;

    explicit AssetManager(SDL_Renderer* renderer = nullptr, std::filesystem::path baseDirectory = {});
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    void setRenderer(SDL_Renderer* renderer) { m_renderer = renderer; }
    SDL_Renderer* renderer() const { return m_renderer; }
    void setBaseDirectory(std::filesystem::path dir) { m_base = std::move(dir); }
    const std::filesystem::path& baseDirectory() const { return m_base; }
    // When set, progress and every loaded file are logged.
    void setVerbose(bool verbose) { m_verbose = verbose; }
    bool verbose() const { return m_verbose; }

    // Queues a folder or file (relative to the base directory unless absolute).
    void enqueue(const std::string& path);
    // Queues one file under an explicit asset name.
    void enqueueWithName(const std::string& path, const std::string& name);
    // Entries waiting for the next loadQueue().
    std::size_t numQueuedEntries() const { return m_queue.size(); }

    // Starts loading what is queued. `onProgress` gets ratios that never go
    // down, and 1.0 exactly once, as its last call, after every file is in.
    // An empty queue reports 1.0 on the first step. Returns false (and
    // changes nothing) while a load is already running.
    bool loadQueue(ProgressFn onProgress);
    bool isLoading() const { return m_loading; }
    // Loads the next file. Returns true while there is more to do.
    bool step();
    // Loads files until `budgetMs` has been spent (at least one file).
    // Returns true while there is more to do.
    bool pump(double budgetMs);
    // Loads everything at once (tests, tools).
    void loadAll(ProgressFn onProgress = {});
    // Loads a folder or file at once, outside the queue: for files wanted
    // only later than the start-up load (also while a load runs).
    void loadNow(const std::string& path);

    // A texture by name: a picture loaded as its own file wins over an atlas
    // region of the same name. nullptr when unknown.
    TexturePtr getTexture(const std::string& name) const;
    // Textures whose names start with `prefix`, sorted by name (byte order).
    std::vector<TexturePtr> getTextures(std::string_view prefix = {}) const;
    std::vector<std::string> getTextureNames(std::string_view prefix = {}) const;
    // The atlas by its XML's asset name; the pointer lives until the atlas is
    // removed or purged.
    const TextureAtlas* getTextureAtlas(const std::string& name) const;
    // A kept XML document (not an atlas); nullptr when unknown.
    const pugi::xml_document* getXml(const std::string& name) const;
    std::vector<std::string> getXmlNames(std::string_view prefix = {}) const;
    // The sound file's full path; empty when unknown.
    std::string getSoundPath(const std::string& name) const;
    std::vector<std::string> getSoundNames(std::string_view prefix = {}) const;

    // Adds assets made at run time (for example a texture drawn by a widget).
    // Pictures the program also draws from on the CPU: their decoded pixels
    // are kept, as ARGB, when they are loaded, so the file is decoded once
    // for both. takePixels hands them over (null when the file was not
    // loaded, or its pixels were taken already).
    void keepPixels(const std::filesystem::path& file);
    SurfacePtr takePixels(const std::filesystem::path& file);

    void addTexture(const std::string& name, TexturePtr texture);
    void addXml(const std::string& name, std::unique_ptr<pugi::xml_document> xml);

    bool removeTexture(const std::string& name);
    bool removeTextureAtlas(const std::string& name);
    bool removeXml(const std::string& name);
    bool removeSound(const std::string& name);
    // Drops every asset and the queue (a running load is abandoned).
    void purge();

    // The asset name for a path: the file name without its last extension.
    static std::string assetName(const std::filesystem::path& path);

private:
    struct QueueEntry {
        std::string path;
        std::string name;  // empty: derive from the file name
    };
    struct Job {
        std::filesystem::path file;
        std::string display;  // the path as queued, for log lines
        std::string name;
    };

    void expand(const QueueEntry& entry, std::vector<Job>& jobs) const;
    void loadJob(const Job& job);
    void loadImage(const Job& job);
    void loadXml(const Job& job);
    void loadAtlas(const Job& job, const pugi::xml_document& doc);
    TexturePtr textureFromFile(const std::filesystem::path& file, std::string& error);
    void finish();
    void report(double ratio);

    SDL_Renderer* m_renderer = nullptr;
    std::filesystem::path m_base;
    bool m_verbose = false;

    std::vector<QueueEntry> m_queue;
    std::vector<Job> m_jobs;
    std::size_t m_next = 0;
    bool m_loading = false;
    ProgressFn m_onProgress;
    double m_lastRatio = 0;
    // Pictures already uploaded during this load, by canonical path, so an
    // atlas sheet that is also queued as a file is uploaded once.
    std::map<std::string, TexturePtr> m_uploaded;
    std::set<std::string> m_keepPixels;
    std::map<std::string, SurfacePtr> m_pixels;

    std::map<std::string, TexturePtr, std::less<>> m_textures;
    std::vector<std::pair<std::string, std::unique_ptr<TextureAtlas>>> m_atlases;  // in load order
    std::map<std::string, std::unique_ptr<pugi::xml_document>, std::less<>> m_xmls;
    std::map<std::string, std::string, std::less<>> m_sounds;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace rt
