#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

LotteryUnavailable::LotteryUnavailable() {
    m_menuHeight = cut(0.2 * m_hei);
    m_menuY = cut(0.26 * m_hei);
    createBG();
    addCloseGlyph([this] { close(); });
    DrawUtils::createMenuLabel(*this, m_margin, cut(0.16 * m_hei), m_contentWid, TITLE, m_fontsize,
                               m_config->mainMenuFontName);

    m_countdown = countdownText(m_storage ? m_storage->loterryAvailDate : std::nullopt, WallClock::nowMs());
    addText(AWARDED_TEXT, m_margin, cut(0.3 * m_hei), m_contentWid, 2 * m_fontsize, m_fontsize);
    addText(m_countdown, m_margin, cut(0.35 * m_hei), m_contentWid, 2 * m_fontsize, m_fontsize);

    fadeIn(FADE_TIME);
    reportLevelSelect();
}

LotteryUnavailable::~LotteryUnavailable() = default;

std::string LotteryUnavailable::countdownText(std::optional<double> targetMs, double nowMs) {
    const double target = targetMs ? *targetMs : nowMs;
    double d = target - nowMs;
    // Opened after the date passed (the menu was built before it did): the
    // next set is due now.
    if (!(d > 0)) d = 0;
    // A date from data can lie any distance ahead; hours are whole numbers
    // only up to a limit (about 31 years here is plenty).
    d = std::min(d, 1.0e12);
    const double totalSeconds = std::floor(d / 1000);
    const double totalMinutes = std::floor(totalSeconds / 60);
    const long long hours = static_cast<long long>(std::floor(totalMinutes / 60));
    const long long minutes = static_cast<long long>(std::fmod(totalMinutes, 60));
    return std::to_string(hours) + (hours > 1 ? " hours" : " hour") + " and " + std::to_string(minutes) +
           (minutes > 1 ? " minutes" : " minute");
}

void LotteryUnavailable::close() {
    if (m_gameInsideConfigurator || m_closing) return;
    m_closing = true;
    stopFades();
    fadeOut([this] { removeAndDispose(); });
}

void LotteryUnavailable::cleanUp() {
    stopFades();
    Overlay::cleanUp();
}

}  // namespace ho
