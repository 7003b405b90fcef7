#include "wrapper/shell/DesktopStartupServices.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/ReferralExtension.hpp"

#include <SDL.h>

namespace wr {

DesktopStartupServices::DesktopStartupServices(rt::Application& app) : m_app(app) {}

void DesktopStartupServices::deviceLog(const std::string& tag, const std::string& text) {
    rt::log("[" + tag + "] " + text);
}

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
            stage.setStageSize(winW, winH);
            m_app.input().setWindowSize(winW, winH);
            break;
        case StageScaleMode::ExactFit:
            // Stretched in both directions; pointer positions are scaled back.
            SDL_RenderSetLogicalSize(renderer, 0, 0);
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

void DesktopStartupServices::keepAwake() {
    RecordingStartupServices::keepAwake();
    SDL_DisableScreenSaver();
}

void DesktopStartupServices::createTrackingManager() {
    RecordingStartupServices::createTrackingManager();
    TrackingManager::getInstance();
}

std::string DesktopStartupServices::partnerDeviceId() {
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

}  // namespace wr
