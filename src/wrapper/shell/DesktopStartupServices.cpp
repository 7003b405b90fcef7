/*
 * Carries out the start-up's steps on the desktop, connecting the wrapper's managers and services
 * to the application's stage, timers, window and renderer. Many methods first call the
 * RecordingStartupServices method of the same name and then do the real work. Their results meet
 * in createAppController, which packs the platform, reward, retention and quick-launch objects
 * made so far into one HostEnv, so the steps creating them have to run earlier. Several callbacks
 * hold the application or this object by reference, so both must outlive whoever keeps those
 * callbacks.
 */
#include "wrapper/shell/DesktopStartupServices.hpp"

#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/ads/InterstitialAdManager.hpp"
#include "wrapper/ads/InterstitialAdapters.hpp"
#include "wrapper/ads/PartnerMode.hpp"
#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/DesktopPlatform.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/EasyPushNotificationManager.hpp"
#include "wrapper/promo/InGameAd.hpp"
#include "wrapper/promo/MoreGamesShim.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/promo/QuickLaunchManager.hpp"
#include "wrapper/promo/RetentionManager.hpp"
#include "wrapper/promo/SharingManager.hpp"
#include "wrapper/promo/XMLOverlay.hpp"
#include "wrapper/services/AmazonGameCircleService.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/services/GooglePlayGameService.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/KTNotifyExtension.hpp"
#include "wrapper/services/LootsieService.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/services/SessionMService.hpp"
#include "wrapper/services/WrapperTools.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/HostServiceAdapters.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/MultiAppController.hpp"
#include "wrapper/shell/RewardStartup.hpp"
#include "wrapper/shell/TestHarness.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>

namespace wr {

namespace {

// The controller's test console is the desktop's console window.
class HarnessConsole final : public ITestConsole {
public:
    // Wraps each command in an InlineCommand with an empty argument list, because the harness
    // builds its buttons from ICommand objects. The function is copied into the button's callback,
    // so the buttons do not depend on the caller's vector; an empty function makes a button that
    // does nothing.
    explicit HarnessConsole(const std::vector<TestConsoleCommand>& commands) {
        std::vector<std::shared_ptr<ICommand>> buttons;
        for (const TestConsoleCommand& c : commands) {
            auto run = c.run;
            buttons.push_back(std::make_shared<InlineCommand>(
                c.label, [run](const InlineCommand::Args&) {
                    if (run) run();
                },
                std::make_shared<InlineCommand::Args>()));
        }
        m_harness.createConsole(buttons);
    }
    void log(const std::string& text, int level) override { m_harness.log(text, level); }

private:
    TestHarness m_harness;
};

}  // namespace

// The platform's two callbacks keep a reference to the application, and m_platform is later shared
// with the controller's HostEnv. The constructor body has to read m_paths and not the paths
// parameter, which has been moved from by then.
DesktopStartupServices::DesktopStartupServices(rt::Application& app, DesktopPaths paths)
    : m_app(app),
      m_paths(std::move(paths)),
      m_platform(std::make_shared<DesktopPlatform>([&app] { app.quit(); },
                                                   [&app](double fps) { app.setFrameRate(static_cast<int>(fps)); })) {
    // Overlay bundles load on the loop's timers from the install's overlay
    // folder (without an install folder, packaged bundles fail to load).
    AssetLibrary::setEnvironment(
        {&app.timers(), m_paths.installDir.empty() ? std::filesystem::path() : m_paths.installDir / "wrapper" / "overlays"});
}

DesktopStartupServices::~DesktopStartupServices() {
    // The quick-launch manager goes before the overlays because its showOverlays callback reaches
    // both this object and OverlayManager. These resets drop only this object's share: a
    // controller still holding the HostEnv's copies keeps the managers alive.
    m_quickLaunch.reset();
    m_retention.reset();
    // The overlays and the library's pictures go with the run, while the
    // application (its clock, its renderer) is still there.
    OverlayManager::reset();
    AssetLibrary::reset();
}

// Sets the overlay host once, on the first overlay-related step. The host receives m_dso as a raw
// pointer with the value it has at that moment, null before any prefetch, and later calls do not
// refresh it; prefetchDeviceSharedObject therefore belongs before the first overlay registration.
void DesktopStartupServices::ensureOverlayHost() {
    if (m_overlayHostSet) return;
    m_overlayHostSet = true;
    OverlayManager::setHost({&m_app.stage(), m_dso.get(), KTGameWrapper::ORIENTATION, ALSettings::getSetting("stg")});
}

void DesktopStartupServices::registerOverlay(const std::string& entry) {
    RecordingStartupServices::registerOverlay(entry);
    ensureOverlayHost();
    OverlayManager::registerOverlay(entry);
}

void DesktopStartupServices::checkOverlaysWithGameLocation(const std::string& location) {
    RecordingStartupServices::checkOverlaysWithGameLocation(location);
    // A location check can be the first overlay call of a run, when no overlay has been
    // registered, so the host is ensured here too.
    ensureOverlayHost();
    OverlayManager::checkOverlaysWithGameLocation(location);
}

void DesktopStartupServices::deviceLog(const std::string& tag, const std::string& text) {
    WrapperTools::logDebug(tag, text);
}

// A missing dimension keeps the window's current one: for a 1024 by 768 window, a width of 800
// without a height gives 800 by 768. Without a window the request is only recorded.
void DesktopStartupServices::sizeFirstWindow(std::optional<int> width, std::optional<int> height) {
    RecordingStartupServices::sizeFirstWindow(width, height);
    SDL_Window* window = m_app.window();
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_SetWindowSize(window, width.value_or(w), height.value_or(h));
    // The renderer fits the unchanged stage into the new window size.
    if (SDL_Renderer* renderer = m_app.sdlRenderer()) {
        SDL_RenderSetLogicalSize(renderer, m_app.stage().stageWidth(), m_app.stage().stageHeight());
    }
}

void DesktopStartupServices::setStageScaleMode(StageScaleMode mode) {
    RecordingStartupServices::setStageScaleMode(mode);
    // Stored before the window check, so the launcher's stageScaleMode callback reports the
    // requested mode even when there is no window or renderer to apply it to.
    m_scaleMode = mode == StageScaleMode::NoScale ? "noScale" : mode == StageScaleMode::NoBorder ? "noBorder" : "exactFit";
    SDL_Renderer* renderer = m_app.sdlRenderer();
    SDL_Window* window = m_app.window();
    if (!renderer || !window) return;
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    rt::Stage& stage = m_app.stage();
    switch (mode) {
        case StageScaleMode::NoScale:
            // Content at 1:1 from the top left; the stage takes the window's size.
            SDL_RenderSetLogicalSize(renderer, winW, winH);
            // Window, logical size and stage must agree for one stage unit to equal one window
            // unit. The input gets the same size so that pointer positions follow.
            stage.setStageSize(winW, winH);
            m_app.input().setWindowSize(winW, winH);
            break;
        case StageScaleMode::ExactFit:
            // Stretched in both directions; pointer positions are scaled back.
            SDL_RenderSetLogicalSize(renderer, 0, 0);
            // Must follow the call that switches the logical size off, since that call also resets
            // the scale. The casts keep the division fractional: a 960 by 640 stage in a 1920 by
            // 960 window is scaled by 2.0 across and 1.5 down.
            SDL_RenderSetScale(renderer, static_cast<float>(winW) / static_cast<float>(stage.stageWidth()),
                               static_cast<float>(winH) / static_cast<float>(stage.stageHeight()));
            m_app.input().setWindowSize(winW, winH);
            break;
        case StageScaleMode::NoBorder:
            // Cropping to fill is not offered by SDL's renderer; the content
            // keeps the uniform letterboxed fit.
            rt::log("[wrapper] stage mode noScaleBottomAlign is shown letterboxed on this platform");
            break;
    }
}

// Accepts the names that setStageScaleMode stores in m_scaleMode, so a mode read through the
// launcher's stageScaleMode callback can be handed back here to restore it. Any other name,
// "showAll" included, selects the letterboxed fit below.
void DesktopStartupServices::setStageScaleModeByName(const std::string& mode) {
    if (mode == "noScale") return setStageScaleMode(StageScaleMode::NoScale);
    if (mode == "noBorder") return setStageScaleMode(StageScaleMode::NoBorder);
    if (mode == "exactFit") return setStageScaleMode(StageScaleMode::ExactFit);
    // The start's fit: the stage letterboxed into the window.
    m_scaleMode = "showAll";
    SDL_Renderer* renderer = m_app.sdlRenderer();
    SDL_Window* window = m_app.window();
    if (!renderer || !window) return;
    SDL_RenderSetLogicalSize(renderer, m_app.stage().stageWidth(), m_app.stage().stageHeight());
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    m_app.input().setWindowSize(winW, winH);
}

// An absent context is recorded as "null" but passed on as an empty string, so the prefetch itself
// cannot tell absent from empty. The returned pointer is borrowed: m_dso stays the owner, and
// another prefetch replaces what it holds.
IDeviceSharedObject* DesktopStartupServices::prefetchDeviceSharedObject(const std::string& paxi,
                                                                       const std::string& packageName,
                                                                       const std::optional<std::string>& ctxRaw) {
    record("prefetchDeviceSharedObject(" + paxi + "," + packageName + "," + ctxRaw.value_or("null") + ")");
    m_dso = DeviceSharedObject::prefetch(m_app.timers(), paxi, packageName, ctxRaw.value_or(""));
    return m_dso.get();
}

void DesktopStartupServices::checkPollService(const std::string& channel, const std::optional<std::string>& ctxRaw) {
    record("checkPollService(" + channel + "," + ctxRaw.value_or("null") + ")");
    // The extension object lives only for this call; nothing of it is kept for later polls.
    KTNotifyExtension notify;
    notify.checkPollService(channel, ctxRaw.value_or(""));
}

void DesktopStartupServices::keepAwake() {
    RecordingStartupServices::keepAwake();
    m_platform->setKeepAwake(true);
}

// In partner mode the managers from the recording base are discarded and the partner's pair is
// returned, so none of the environment below is set up. Otherwise both members are replaced by the
// desktop's managers. The pair is only returned here; storing it in KTGameWrapper is left to the
// caller.
AdManagers DesktopStartupServices::createAdManagers(bool partnerMode) {
    AdManagers managers = RecordingStartupServices::createAdManagers(partnerMode);
    // Partner mode: the partner's mediation serves both kinds of advert.
    if (partnerMode) return createPartnerAdManagers();
    InterstitialAdEnv env = InterstitialAdEnv::fromWrapper();
    // The partner's device identifier as the start-up has it.
    env.deviceId = [this] { return partnerDeviceId(); };
    env.trackCustomEvent = [](const std::string& event) { TrackingManager::trackCustomEvent(event); };
    managers.interstitial = std::make_shared<InterstitialAdManager>(std::move(env));
    managers.reward = createRewardAdManager(m_app, m_paths.installDir / "wrapper");
    // The overlays' reward verbs count only while this manager runs a video.
    OverlayManager::setRewardedAttemptRunning([] {
        // Looks the manager up on each call, because it is not yet stored in KTGameWrapper by this
        // method. The cast gives null for a missing manager or one of another type, and the answer
        // is then false.
        const auto reward = std::dynamic_pointer_cast<RewardAdManager>(KTGameWrapper::rewardAdManager);
        return reward && reward->attemptRunning();
    });
    return managers;
}

void DesktopStartupServices::createAdNetworkAdapter(const std::string& key) {
    RecordingStartupServices::createAdNetworkAdapter(key);
    // The test adapter shows the overlays of its location; it counts as shown
    // when an overlay is up there or waiting for its bundle.
    const auto showOverlays = [](const std::string& location) {
        OverlayManager::checkOverlaysWithGameLocation(location);
        // An overlay whose bundle is still loading is not on the stage yet; without the
        // checkPending() test such a location would be answered as not shown.
        for (const auto& overlay : OverlayManager::overlays())
            if (overlay && (overlay->onStage() || overlay->checkPending())) return true;
        return false;
    };
    // Reward adapters get the first try at the key. Only a key they do not take goes on to the
    // interstitial check, and one that neither side knows creates nothing.
    if (createRewardAdapter(key, m_app, showOverlays)) return;
    if (!isInterstitialAdapterKey(key)) return;
    InterstitialAdapterEnv env;
    // Taken as a raw pointer at this moment, so the interstitial manager has to be in
    // KTGameWrapper before adapters are created, and has to live as long as they use it.
    env.manager = KTGameWrapper::interstitialAdManager.get();
    env.keyTarget = &m_app.stage();
    env.trackCustomEvent = [](const std::string& event) { TrackingManager::trackCustomEvent(event); };
    // m_adapters takes ownership of the adapter; m_adSdks is handed to each creation, so all
    // interstitial adapters work with the same SDK set.
    if (auto made = createInterstitialAdapter(key, env, m_adSdks)) m_adapters.push_back(std::move(made));
}

// Builds the HostEnv and moves it into either the launcher's or the single-game controller.
// Without a stage or a context the call is recorded and an empty pointer returned, which the later
// steps that take a controller accept. The environment is filled once, so a manager created after
// this call does not reach the controller.
std::shared_ptr<AppController> DesktopStartupServices::createAppController(bool launcher, rt::Stage* stage,
                                                                           const rt::Rectangle& screen,
                                                                           AppContext* ctx) {
    RecordingStartupServices::createAppController(launcher, stage, screen, ctx);
    if (!stage || !ctx) return {};
    HostEnv env;
    env.clock = &m_app.timers();
    env.installDir = m_paths.installDir;
    env.modules = std::make_shared<ModuleFolder>(m_paths.moduleDir);
    env.services.platform = m_platform;
    env.services.gameData = gameDataServiceAdapter();
    env.services.coins = coinsServiceAdapter();
    env.services.tracking = trackingServiceAdapter();
    env.services.deviceIdentity = deviceIdentityAdapter();
    env.services.installedPackages = installedPackagesAdapter();
    ensureOverlayHost();
    env.services.overlays = OverlayManager::hostSeam();
    // Holds the context by raw pointer, so the context must outlive the controller. The handler is
    // looked up for each link, which lets it be installed or replaced after this point; while
    // there is none, links are ignored.
    env.services.openLink = [ctx](const std::string& link) {
        if (ctx->urlHandler) ctx->urlHandler->handleURL(SimpleURL::parseString(link));
    };
    env.services.getFilePath = [](const std::string& name) { return FileStorage::getFilePath(name); };
    // House adverts read their packaged feeds and pictures beside directLinks.xml.
    env.services.makeHouseAdvert = InGameAd::factory(m_paths.installDir / "wrapper");
    // The more-games page reads its packaged pictures from the same folder.
    env.services.makeMoreGamesPage = MoreGamesShim::factory(m_paths.installDir / "wrapper");

    // Shared copies of the pointers as they are now: null if createRetentionManager or
    // createQuickLaunchManager has not run yet.
    env.services.retention = m_retention;
    env.services.quickLaunch = m_quickLaunch;
    env.services.sharing = sharingServiceAdapter();
    env.services.partnerConnector = partnerConnectorAdapter();
    // Null unless the current reward manager also implements IPartnerRewardManager, so code using
    // this field has to allow for its absence.
    env.services.partnerRewardManager = std::dynamic_pointer_cast<IPartnerRewardManager>(KTGameWrapper::rewardAdManager);
    env.services.makeTestConsole = [](std::vector<TestConsoleCommand> commands) -> std::unique_ptr<ITestConsole> {
        return std::make_unique<HarnessConsole>(commands);
    };
    if (launcher) {
        LauncherEnv picker;
        picker.pickerDir = m_paths.installDir / "wrapper";
        // Both mode callbacks capture this object, so the launcher's controller must not use them
        // after the services are destroyed. They share m_scaleMode with the direct calls and see
        // whichever mode was set last.
        picker.stageScaleMode = [this] { return m_scaleMode; };
        picker.setStageScaleMode = [this](const std::string& mode) { setStageScaleModeByName(mode); };
        picker.dailyUpdater.installDir = m_paths.installDir / "wrapper";
        return std::make_shared<MultiAppController>(*stage, screen, *ctx, std::move(env), std::move(picker));
    }
    return std::make_shared<SingleAppController>(*stage, screen, *ctx, std::move(env));
}

void DesktopStartupServices::createGameServicesManager(const std::shared_ptr<AppController>& controller) {
    RecordingStartupServices::createGameServicesManager(controller);
    // The services API hangs on the controller's game wrapper, so this step needs a finished
    // controller; with a null controller or wrapper no manager is created.
    if (controller && controller->gameWrapper) {
        controller->gameWrapper->gameServicesAPI = std::make_shared<GameServicesManager>();
    }
}

// Creates the one provider that matches the key, moving the environment into it where the provider
// takes one. An unknown key leaves only its record.
void DesktopStartupServices::createGameServiceProvider(const std::string& key) {
    RecordingStartupServices::createGameServiceProvider(key);
    GameServiceEnv env;
    env.stage = &m_app.stage();
    env.clock = &m_app.timers();
    env.pictureDir = m_paths.installDir / "wrapper";
    env.notifyGame = [](const std::string& message) {
        // The controller is looked up when a message arrives, so a provider may be created before
        // the controller is stored. Messages that arrive while there is no controller or game
        // wrapper are dropped.
        if (KTGameWrapper::appController && KTGameWrapper::appController->gameWrapper)
            KTGameWrapper::appController->gameWrapper->notifyGame(message);
    };
    env.interstitials = [] { return KTGameWrapper::interstitialAdManager.get(); };
    if (key == "lts") LootsieService::create(std::move(env));
    else if (key == "sem") SessionMService::create(std::move(env));
    else if (key == "goo") GooglePlayGameService::create(std::move(env));
    else if (key == "agc") AmazonGameCircleService::create();
}

void DesktopStartupServices::startAppController(const std::shared_ptr<AppController>& controller) {
    RecordingStartupServices::startAppController(controller);
    // SingleAppController loads its game inside start(), so whatever the wrapper needs by then,
    // such as gameServicesAPI, has to be attached beforehand.
    if (controller) controller->start();
}

void DesktopStartupServices::notifyHostDSOReady(const std::shared_ptr<AppController>& controller) {
    RecordingStartupServices::notifyHostDSOReady(controller);
    // The outcome is passed on but not remembered here: if the controller does not exist yet, the
    // wrapper never hears of it through this call. The same holds for the failure case below.
    if (controller && controller->gameWrapper) controller->gameWrapper->onDSOReady();
}

void DesktopStartupServices::notifyHostDSOFailed(const std::shared_ptr<AppController>& controller) {
    RecordingStartupServices::notifyHostDSOFailed(controller);
    if (controller && controller->gameWrapper) controller->gameWrapper->onDSOFailed();
}

void DesktopStartupServices::createSharingManager() {
    RecordingStartupServices::createSharingManager();
    m_sharing = std::make_unique<SharingManager>();
}

void DesktopStartupServices::createPushNotificationManager() {
    RecordingStartupServices::createPushNotificationManager();
    m_push = std::make_unique<EasyPushNotificationManager>();
}

void DesktopStartupServices::createTrackingManager() {
    RecordingStartupServices::createTrackingManager();
    // The returned instance is not needed, since this code tracks through the class's static
    // functions, as the advert callbacks above do.
    TrackingManager::getInstance();
}

std::string DesktopStartupServices::partnerDeviceId() {
    // Called for its record only; its return value is ignored and the identifier comes from PAXI.
    // The package name and the referral identifier below are answered in the same way.
    RecordingStartupServices::partnerDeviceId();
    return PAXI::getPAXI();
}

std::string DesktopStartupServices::partnerPackageName() {
    RecordingStartupServices::partnerPackageName();
    return PAXI::getPackageName();
}

void DesktopStartupServices::runReferral(const std::string& platformName) {
    RecordingStartupServices::runReferral(platformName);
    ReferralExtension::run(platformName);
}

std::string DesktopStartupServices::referralDeviceId() {
    RecordingStartupServices::referralDeviceId();
    return ReferralExtension::getDeviceID();
}

void DesktopStartupServices::initGameDataAPI(const std::string& appId, const std::string& deviceId,
                                             const std::string& platformName, bool launcher) {
    RecordingStartupServices::initGameDataAPI(appId, deviceId, platformName, launcher);
    // Seconds played in the launcher are measured on the loop's clock.
    KTGameDataAPI::setClock(&m_app.timers());
    KTGameDataAPI::init(appId, deviceId, platformName, launcher);
    KTGameDataAPI::installAsStatistics();
}

void DesktopStartupServices::logStatistic(int code, const std::string& data) {
    RecordingStartupServices::logStatistic(code, data);
    KTGameDataAPI::logStat(code, data);
}

void DesktopStartupServices::createRetentionManager() {
    RecordingStartupServices::createRetentionManager();
    RetentionEnv env;
    env.stage = &m_app.stage();
    env.dataDir = m_paths.installDir / "wrapper";
    // Has to run before createAppController, which copies this pointer into the HostEnv.
    m_retention = std::make_shared<RetentionManager>(std::move(env));
}

void DesktopStartupServices::createQuickLaunchManager() {
    RecordingStartupServices::createQuickLaunchManager();
    QuickLaunchEnv env;
    env.stage = &m_app.stage();
    env.dataDir = m_paths.installDir / "wrapper";
    // May run long after the start-up, possibly as the first use of overlays, hence the host
    // check. It captures this object, which is why the destructor releases the manager first.
    env.showOverlays = [this](const std::string& location) {
        ensureOverlayHost();
        OverlayManager::checkOverlaysWithGameLocation(location);
    };
    m_quickLaunch = std::make_shared<QuickLaunchManager>(std::move(env));
}

}  // namespace wr
