#pragma once
// The daily file updater: before the launcher loads its picker it fetches a
// manifest of files from the game-data host and downloads every file whose
// checksum differs from the one stored beside the local copy into app
// storage, where the downloaded-file override serves it to data readers in
// place of the packaged file. A screen with a progress bar and a skip
// button covers the display meanwhile, and the caller's continuation runs
// exactly once, however the run ends (all done, nothing to do, skip, error).
//
// Manifest (any root element; each child <file name md5 size>):
//   GET <game-data host>/daily_level/<game>/
// Each changed file:
//   GET <same base>/<name>?<random number from [0, 1)>
// Beside each file lies its sidecar "<name>.md5" holding the manifest's md5
// text of the copy on disk; a file without one counts as the empty text.
//
// Names come from outside: a name is taken only when it is a plain file
// name ([A-Za-z0-9._-]+, not starting with ".", not a sidecar or temporary
// name, not a code file) occurring once in the manifest, and it is checked
// before anything on disk is looked at. A file and its sidecar are each
// replaced atomically, the old sidecar going first, so a crash leaves either
// the old file or the new one whole and never a sidecar that vouches for
// bytes it does not describe. Every download has a time-out.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"
#include "wrapper/platform/HttpClient.hpp"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Image;
class Quad;
class Stage;
}  // namespace rt

namespace wr {

// One file's download.
class DailyLevelFileLoader final {
public:
    DailyLevelFileLoader(std::string name, std::string md5, std::int32_t size, HttpClient& http, long timeoutMs);
    ~DailyLevelFileLoader();
    DailyLevelFileLoader(const DailyLevelFileLoader&) = delete;
    DailyLevelFileLoader& operator=(const DailyLevelFileLoader&) = delete;

    // Requests remotePath + "?" + a random number and writes the bytes to
    // localFile (and its sidecar) once their digest matches. Ignored while a
    // download runs.
    void startDownload(const std::string& remotePath, const std::filesystem::path& localFile);
    // Drops a running download: nothing of it is written.
    void cancel();
    // Removes what writes of localFile and its sidecar killed midway left
    // beside them (their temporary files). Each run does it for every file
    // its manifest names, before looking at the copy on disk.
    static void removeLeftovers(const std::filesystem::path& localFile);

    bool downloading() const { return m_downloading; }
    bool complete() const { return m_complete; }
    // Bytes received over the announced length (or over size when the
    // server announces none); 1 once done or failed. Not capped at 1.
    double progress() const { return m_progress; }

    const std::string name;
    const std::string md5;
    const std::int32_t size;
    const std::string& remotePath() const { return m_remotePath; }
    const std::filesystem::path& localFile() const { return m_localFile; }

private:
    void onProgress(std::uint64_t received, std::uint64_t total);
    void onReceived(const std::string& bytes);
    void fail(const std::string& why);

    HttpClient& m_http;
    long m_timeoutMs;
    std::string m_remotePath;
    std::filesystem::path m_localFile;
    HttpRequestId m_loader = 0;
    bool m_downloading = false;
    bool m_complete = false;
    double m_progress = 0.0;
};

// The updater's screen: a background picture, a skip button and a progress
// bar, at stage coordinates (no scaling of its own). The button and the bar
// keep their places where they fit the stage and move into it together
// where they would lie beyond its bottom or right edge.
class DailyLevelUpdaterUI final : public rt::Sprite {
public:
    static constexpr const char* EVENT_SKIP = "skip";
    static constexpr float PROGRESSBAR_X = 117;
    static constexpr float PROGRESSBAR_Y = 753;
    static constexpr float PROGRESSBAR_W = 288;
    static constexpr float PROGRESSBAR_H = 33;
    static constexpr float BUTTON_X = 415;
    static constexpr float BUTTON_Y = 748;
    // The gap kept to the stage's edge when the controls had to move.
    static constexpr float EDGE_MARGIN = 16;

    // pictureDir holds "background.png" and "skipButton.png" (through the
    // downloaded-file override); stageW x stageH is the area the controls
    // must lie in. A missing picture gives one log line; the button then
    // shows a plain face so the skip stays reachable.
    DailyLevelUpdaterUI(SDL_Renderer* renderer, const std::filesystem::path& installDir, int stageW, int stageH);
    ~DailyLevelUpdaterUI() override;

    // Redraws the bar: black at 80 % under white of 288 x p (p not capped).
    void setProgress(double progress);
    // Stops listening to the button, removes the parts and leaves the
    // parent, which may destroy the screen: nothing may touch it afterwards.
    void destroy();

    rt::DisplayObject* backgroundImage() const { return m_backgroundImage; }
    rt::Sprite* skipButton() const { return m_skipButton; }
    rt::Sprite* progressBar() const { return m_progressBar; }
    // The white part's width (0 when none is drawn).
    float barFillWidth() const;

    std::string qualifiedClassName() const override { return "wr::DailyLevelUpdaterUI"; }

private:
    rt::DisplayObject* m_backgroundImage = nullptr;
    rt::Sprite* m_skipButton = nullptr;
    rt::DisplayObject* m_skipButtonImage = nullptr;
    rt::Sprite* m_progressBar = nullptr;
    rt::Quad* m_barBack = nullptr;
    rt::Quad* m_barFill = nullptr;
    rt::ListenerId m_clickListener = 0;
};

struct DailyUpdaterEnv {
    // The install's wrapper folder; the screen's pictures lie in its
    // "dailyUpdater" folder.
    std::filesystem::path installDir;
    // The shared client unless set.
    HttpClient* http = nullptr;
    // The stage's renderer unless set.
    SDL_Renderer* renderer = nullptr;
    // Whole-transfer limit of one file: a stalled download ends as failed.
    long fileTimeoutMs = kDefaultFileTimeoutMs;
    // 0: the client's default.
    long manifestTimeoutMs = 0;

    static constexpr long kDefaultFileTimeoutMs = 120000;
};

// One run. Starts at construction; onComplete runs exactly once, from a
// later loop turn, and may destroy the updater. Destroying the updater
// before its end stops the run without calling back.
class DailyLevelUpdater final {
public:
    using LogFn = std::function<void(const std::string&)>;

    DailyLevelUpdater(rt::Stage& stage, std::string gameName, std::function<void()> onComplete,
                      DailyUpdaterEnv env = {});
    ~DailyLevelUpdater();
    DailyLevelUpdater(const DailyLevelUpdater&) = delete;
    DailyLevelUpdater& operator=(const DailyLevelUpdater&) = delete;

    // The manifest rule for names (see above), without the duplicate check.
    static bool isPlainFileName(const std::string& name);

    // For inspection.
    const std::string& baseURL() const { return m_baseURL; }
    bool ended() const { return m_ended; }
    DailyLevelUpdaterUI* ui() const;
    const std::vector<std::unique_ptr<DailyLevelFileLoader>>& loading() const { return m_loading; }

    // Log lines ("[DailyUpdater] ..."); the trace output by default.
    static void setLog(LogFn log);

private:
    void onManifest(const HttpResult& result);
    void readManifest(const std::string& text);
    void update();
    void end();
    void cleanup();

    std::function<void()> m_onComplete;
    rt::Stage* m_stage;
    rt::LifeToken m_stageLife;
    std::string m_gameName;
    std::string m_baseURL;
    DailyUpdaterEnv m_env;
    HttpRequestId m_xmlLoader = 0;
    DailyLevelUpdaterUI* m_ui = nullptr;
    rt::LifeToken m_uiLife;
    std::vector<std::unique_ptr<DailyLevelFileLoader>> m_loading;
    rt::ListenerId m_frameListener = 0;
    bool m_ended = false;
};

}  // namespace wr
