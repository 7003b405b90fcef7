#include "wrapper/promo/DailyLevelUpdater.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/platform/Md5.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/promo/HandCursor.hpp"
#include "wrapper/promo/PromoFiles.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>
#include <system_error>

namespace wr {
namespace {

constexpr std::size_t kMaxManifestBytes = 1u * 1024u * 1024u;
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxManifestEntries = 1000;
constexpr std::size_t kMaxNameLength = 200;
// A sidecar holds one digest; anything longer is no sidecar of ours.
constexpr std::uintmax_t kMaxSidecarBytes = 1024;
constexpr const char* kPictureFolder = "dailyUpdater";

DailyLevelUpdater::LogFn& logSink() {
    static DailyLevelUpdater::LogFn sink;
    return sink;
}

void logLine(const std::string& text) {
    const std::string line = "[DailyUpdater] " + text;
    if (logSink())
        logSink()(line);
    else
        rt::log(line);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A decimal number from [0, 1), new for every request, so that no cache on
// the way answers with an old copy.
std::string randomQuery() {
    std::array<char, 64> buf{};
    const double r = rt::random().next();
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), r);
    return std::string(buf.data(), res.ptr);
}

// Missing or not a whole decimal number: 0.
std::int32_t parseSize(const char* text) {
    const std::string_view s(text);
    std::int32_t v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
    return v;
}

// The sidecar's text; "" when there is none. Throws when one exists but
// cannot be read.
std::string readSidecar(const std::filesystem::path& file) {
    const rt::FileRead read = rt::readRegularFile(file, kMaxSidecarBytes);
    switch (read.status) {
        case rt::FileRead::Status::Read: return read.bytes;
        case rt::FileRead::Status::Missing: return "";
        // Not a digest of ours: it never matches, so the file is fetched again.
        case rt::FileRead::Status::TooLarge: return std::string("\n(oversized sidecar)");
        case rt::FileRead::Status::NotAFile:
        case rt::FileRead::Status::Unreadable: break;
    }
    throw std::runtime_error("the sidecar " + file.string() + " " + read.why);
}

std::filesystem::path sidecarOf(const std::filesystem::path& file) { return file.string() + ".md5"; }

rt::TexturePtr loadPicture(SDL_Renderer* renderer, const std::filesystem::path& installDir, const std::string& name) {
    const std::string packaged = std::string(kPictureFolder) + "/" + name;
    const auto file = packagedDataFile(installDir, packaged);
    std::string error = "refused name";
    const auto bytes = file ? readDataFile(*file, 16u * 1024u * 1024u, &error) : std::nullopt;
    rt::TexturePtr texture = bytes ? decodePicture(renderer, *bytes, &error) : nullptr;
    if (!texture) logLine("screen picture " + packaged + " not shown: " + error);
    return texture;
}

}  // namespace

// ---------------------------------------------------------------- one file

DailyLevelFileLoader::DailyLevelFileLoader(std::string name_, std::string md5_, std::int32_t size_, HttpClient& http,
                                           long timeoutMs)
    : name(std::move(name_)), md5(std::move(md5_)), size(size_), m_http(http), m_timeoutMs(timeoutMs) {}

DailyLevelFileLoader::~DailyLevelFileLoader() { cancel(); }

void DailyLevelFileLoader::startDownload(const std::string& remotePath, const std::filesystem::path& localFile) {
    if (m_downloading) return;
    m_remotePath = remotePath + "?" + randomQuery();
    m_localFile = localFile;
    m_downloading = true;
    m_complete = false;
    HttpRequest request = HttpRequest::get(m_remotePath);
    request.timeoutMs = m_timeoutMs;
    request.maxBodyBytes = kMaxFileBytes;
    m_loader = m_http.send(
        std::move(request),
        [this](const HttpResult& r) {
            m_loader = 0;
            if (r.ok())
                onReceived(r.body);
            else
                fail(r.error);
        },
        [this](std::uint64_t received, std::uint64_t total) { onProgress(received, total); });
}

void DailyLevelFileLoader::cancel() {
    if (m_loader) m_http.cancel(m_loader);
    m_loader = 0;
    if (m_downloading) {
        m_downloading = false;
        m_progress = 1.0;
    }
}

void DailyLevelFileLoader::removeLeftovers(const std::filesystem::path& localFile) {
    rt::removeLeftoverTemporaries(localFile);
    rt::removeLeftoverTemporaries(sidecarOf(localFile));
}

void DailyLevelFileLoader::onProgress(std::uint64_t received, std::uint64_t total) {
    if (total > 0)
        m_progress = static_cast<double>(received) / static_cast<double>(total);
    else if (size > 0)
        m_progress = static_cast<double>(received) / static_cast<double>(size);
}

void DailyLevelFileLoader::onReceived(const std::string& bytes) {
    const std::optional<std::string> digest = md5Hex(bytes);
    if (!digest) return fail("no MD5 digest could be computed");
    if (*digest != lower(md5)) return fail("the bytes' MD5 " + *digest + " is not the manifest's " + md5.substr(0, 64));
    // The old sidecar goes first: until the new one is written, the file
    // counts as changed and is fetched again by the next run.
    const std::filesystem::path sidecar = sidecarOf(m_localFile);
    std::error_code ec;
    std::filesystem::remove(sidecar, ec);
    if (ec) return fail("could not remove " + sidecar.string() + ": " + ec.message());
    std::string error;
    if (!rt::writeFileAtomically(m_localFile, bytes, &error)) return fail("could not write " + m_localFile.string() + ": " + error);
    if (!rt::writeFileAtomically(sidecar, md5, &error)) return fail("could not write " + sidecar.string() + ": " + error);
    m_progress = 1.0;
    m_downloading = false;
    m_complete = true;
}

void DailyLevelFileLoader::fail(const std::string& why) {
    logLine("File failed: " + name + " (" + why + ")");
    m_progress = 1.0;
    m_downloading = false;
    m_complete = false;
    if (m_loader) m_http.cancel(m_loader);
    m_loader = 0;
}

// ---------------------------------------------------------------- the screen

DailyLevelUpdaterUI::DailyLevelUpdaterUI(SDL_Renderer* renderer, const std::filesystem::path& installDir, int stageW,
                                         int stageH) {
    setName("dailyLevelUpdater");
    if (rt::TexturePtr bg = loadPicture(renderer, installDir, "background.png")) {
        m_backgroundImage = add(std::make_unique<rt::Image>(bg));
    }

    auto button = std::make_unique<rt::Sprite>();
    button->setName("skipButton");
    if (rt::TexturePtr face = loadPicture(renderer, installDir, "skipButton.png"))
        m_skipButtonImage = button->add(std::make_unique<rt::Image>(face));
    else
        m_skipButtonImage = button->add(std::make_unique<rt::Quad>(120.0f, 40.0f, 0x808080));
    const float buttonW = m_skipButtonImage->width();
    const float buttonH = m_skipButtonImage->height();

    // Where the controls would leave the stage, both move back into it.
    const float right = std::max(PROGRESSBAR_X + PROGRESSBAR_W, BUTTON_X + buttonW);
    const float bottom = std::max(PROGRESSBAR_Y + PROGRESSBAR_H, BUTTON_Y + buttonH);
    const float top = std::min(PROGRESSBAR_Y, BUTTON_Y);
    float dx = 0, dy = 0;
    if (right > static_cast<float>(stageW)) dx = std::max(static_cast<float>(stageW) - EDGE_MARGIN - right, -PROGRESSBAR_X);
    if (bottom > static_cast<float>(stageH)) dy = std::max(static_cast<float>(stageH) - EDGE_MARGIN - bottom, -top);

    button->setPosition(BUTTON_X + dx, BUTTON_Y + dy);
    useHandCursor(*button);
    m_skipButton = add(std::move(button));
    m_clickListener = addClickListener(*m_skipButton, [this](rt::Event&) { dispatchEventWith(EVENT_SKIP); }, this);

    auto bar = std::make_unique<rt::Sprite>();
    bar->setName("progressBar");
    bar->setPosition(PROGRESSBAR_X + dx, PROGRESSBAR_Y + dy);
    bar->setTouchable(false);
    m_progressBar = add(std::move(bar));
    setProgress(0);
}

DailyLevelUpdaterUI::~DailyLevelUpdaterUI() = default;

void DailyLevelUpdaterUI::setProgress(double progress) {
    if (!m_progressBar) return;
    m_progressBar->removeChildren();
    m_barBack = nullptr;
    m_barFill = nullptr;
    auto back = std::make_unique<rt::Quad>(PROGRESSBAR_W, PROGRESSBAR_H, 0x000000);
    back->setAlpha(0.8f);
    m_barBack = m_progressBar->add(std::move(back));
    const double p = std::isfinite(progress) ? std::max(0.0, progress) : 0.0;
    const float fillW = static_cast<float>(PROGRESSBAR_W * p);
    if (fillW > 0) m_barFill = m_progressBar->add(std::make_unique<rt::Quad>(fillW, PROGRESSBAR_H, 0xFFFFFF));
}

float DailyLevelUpdaterUI::barFillWidth() const { return m_barFill ? m_barFill->boxWidth() : 0.0f; }

void DailyLevelUpdaterUI::destroy() {
    if (m_skipButton && m_clickListener) m_skipButton->removeEventListener(m_clickListener);
    m_clickListener = 0;
    removeChildren();
    m_progressBar = nullptr;
    m_barBack = nullptr;
    m_barFill = nullptr;
    m_skipButton = nullptr;
    m_skipButtonImage = nullptr;
    m_backgroundImage = nullptr;
    // Last: leaving a parent that owns the screen destroys it.
    if (parent()) removeFromParent();
}

// ---------------------------------------------------------------- the run

void DailyLevelUpdater::setLog(LogFn log) { logSink() = std::move(log); }

bool DailyLevelUpdater::isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
    }
    // Sidecars and the atomic writer's temporary files share the folder.
    const std::string l = lower(name);
    if (endsWith(l, ".md5") || endsWith(l, ".tmp") || l.find(".tmp-") != std::string::npos) return false;
    return !FileStorage::isCodeFileName(name);
}

DailyLevelUpdater::DailyLevelUpdater(rt::Stage& stage, std::string gameName, std::function<void()> onComplete,
                                     DailyUpdaterEnv env)
    : m_onComplete(std::move(onComplete)),
      m_stage(&stage),
      m_stageLife(stage.lifeToken()),
      m_gameName(std::move(gameName)),
      m_env(std::move(env)) {
    const rt::Services* services = rt::servicesOf(&stage);
    if (!m_env.renderer && services) m_env.renderer = services->renderer;
    if (!m_env.http) m_env.http = &HttpClient::instance();
    m_baseURL = ServiceAddresses::current().gameData + "/daily_level/" + encodeURIComponent(m_gameName) + "/";

    auto ui = std::make_unique<DailyLevelUpdaterUI>(m_env.renderer, m_env.installDir, stage.stageWidth(), stage.stageHeight());
    ui->addEventListener(DailyLevelUpdaterUI::EVENT_SKIP, [this](rt::Event&) { end(); }, 0, this);
    m_uiLife = ui->lifeToken();
    m_ui = stage.add(std::move(ui));

    HttpRequest request = HttpRequest::get(m_baseURL);
    request.timeoutMs = m_env.manifestTimeoutMs;
    request.maxBodyBytes = kMaxManifestBytes;
    m_xmlLoader = m_env.http->send(std::move(request), [this](const HttpResult& r) { onManifest(r); });
}

DailyLevelUpdater::~DailyLevelUpdater() {
    if (!m_ended) cleanup();
}

DailyLevelUpdaterUI* DailyLevelUpdater::ui() const { return m_ui && !m_uiLife.expired() ? m_ui : nullptr; }

void DailyLevelUpdater::onManifest(const HttpResult& result) {
    m_xmlLoader = 0;
    if (!result.ok()) {
        logLine("XML Load error (" + result.error + ")");
        end();
        return;
    }
    try {
        readManifest(result.body);
    } catch (const std::exception& e) {
        logLine(std::string("XML Load error (") + e.what() + ")");
        end();
        return;
    }
    if (m_loading.empty()) {
        logLine("No updates");
        end();
        return;
    }
    logLine("Need to update " + std::to_string(m_loading.size()) + " files");
    if (m_stage && !m_stageLife.expired())
        m_frameListener = m_stage->addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event&) { update(); }, 0, this);
    update();
}

void DailyLevelUpdater::readManifest(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed || !doc.document_element()) throw std::runtime_error(std::string("not a manifest: ") + parsed.description());

    std::vector<pugi::xml_node> entries;
    std::map<std::string, int> uses;
    for (pugi::xml_node node : doc.document_element().children("file")) {
        if (entries.size() == kMaxManifestEntries) {
            logLine("the manifest lists more than " + std::to_string(kMaxManifestEntries) + " files; the rest wait for another run");
            break;
        }
        entries.push_back(node);
        ++uses[node.attribute("name").as_string("")];
    }
    for (const pugi::xml_node& node : entries) {
        const std::string name = node.attribute("name").as_string("");
        const std::string md5 = node.attribute("md5").as_string("");
        // The name is judged before anything on disk is looked at.
        if (!isPlainFileName(name)) {
            logLine("Skipped a file that is not a plain name: \"" + name.substr(0, 80) + "\"");
            continue;
        }
        if (uses[name] > 1) {
            logLine("Skipped " + name + ": listed more than once");
            continue;
        }
        const std::optional<std::filesystem::path> local = FileStorage::storagePathFor(name);
        if (!local) {
            logLine("Skipped " + name + ": outside app storage");
            continue;
        }
        DailyLevelFileLoader::removeLeftovers(*local);
        if (md5 == readSidecar(sidecarOf(*local))) continue;
        auto loader = std::make_unique<DailyLevelFileLoader>(name, md5, parseSize(node.attribute("size").as_string("")),
                                                             *m_env.http, m_env.fileTimeoutMs);
        DailyLevelFileLoader& started = *loader;
        m_loading.push_back(std::move(loader));
        started.startDownload(m_baseURL + name, *local);
    }
}

void DailyLevelUpdater::update() {
    if (m_ended || m_loading.empty()) return;
    double sum = 0;
    bool anyDownloading = false;
    for (const auto& loader : m_loading) {
        sum += loader->progress();
        anyDownloading = anyDownloading || loader->downloading();
    }
    if (DailyLevelUpdaterUI* screen = ui()) screen->setProgress(sum / static_cast<double>(m_loading.size()));
    if (!anyDownloading) {
        logLine("Load complete");
        end();
    }
}

void DailyLevelUpdater::end() {
    if (m_ended) return;
    m_ended = true;
    cleanup();
    // The continuation may destroy this updater: nothing is touched after it.
    std::function<void()> callback = std::move(m_onComplete);
    m_onComplete = nullptr;
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        rt::log(std::string("[DailyUpdater] the continuation failed: ") + e.what());
    } catch (...) {
        rt::log("[DailyUpdater] the continuation failed");
    }
}

void DailyLevelUpdater::cleanup() {
    if (m_xmlLoader) m_env.http->cancel(m_xmlLoader);
    m_xmlLoader = 0;
    for (const auto& loader : m_loading) loader->cancel();
    if (DailyLevelUpdaterUI* screen = ui()) {
        screen->removeEventListenersOwnedBy(this);
        screen->destroy();
    }
    m_ui = nullptr;
    if (m_frameListener && m_stage && !m_stageLife.expired()) m_stage->removeEventListener(m_frameListener);
    m_frameListener = 0;
    m_stage = nullptr;
}

}  // namespace wr
