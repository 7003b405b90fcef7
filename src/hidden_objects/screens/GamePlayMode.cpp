/*
 * Builds a page of four choice buttons and turns a selection into a bubbling event that carries
 * the mode string. The page hands its proportions and a table of choices to its base class, while
 * the button supplies the label picture through makeText(). The static prepare methods use the
 * same constants as the constructor, so skins and background drawn ahead match the page's
 * measurements.
 */
#include "hidden_objects/screens/GamePlayMode.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>

namespace ho {

namespace {

constexpr int kShadowPerScale = 5;
constexpr double kPanelTopShare = 0.3;
constexpr double kFontShare = 0.3;

}  // namespace

// ================================================================ button

int GamePlayModeButton::labelWidth() const { return cut(0.7 * m_wid); }

GamePlayModeButton::GamePlayModeButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                                       std::function<void(const std::string&)> onSelected, std::string selValue)
    : ChooserButtonOf(kShadowPerScale, cut(fontsize), wid, hei, std::move(txt), fontsize, tex_id, std::move(onSelected),
                      std::move(selValue)) {
    // Drawn here and not in the base constructor, because the makeText() override cannot be
    // reached by a virtual call until the base is complete.
    drawText();
}

GamePlayModeButton::~GamePlayModeButton() = default;

std::unique_ptr<rt::Image> GamePlayModeButton::makeText() {
    const Config& config = Config::getInstance();
    const double scale = Engine::SCALE;
    const int inset = cut(m_fontsize);
    const int availH = std::max(1, m_hei - 2 * inset);

    // The label at its full size; only a line wider than the label width is
    // set smaller. It may reach over the icon, and grows downwards instead
    // of shrinking for height.
    rt::TextFormat format;
    format.font = config.mainMenuFontName;
    // The font size is kept at 1 or more, however small the scaled size comes out.
    format.size = std::max(1, cut(usableFontSize(m_fontsize * config.playModeLabelSize, m_fontsize)));
    format.color = ColorScheme::menu_text_color;
    const ChooserArt::Lines text =
        ChooserArt::stack(ChooserArt::splitLines(m_txt), format, config.playModeLabelLeading * scale, labelWidth());
    // Emptied first, so that making the label again does not append to the sizes and widths of the
    // previous one.
    m_lineSizes.clear();
    m_lineWidths.clear();
    for (const rt::TextLayout& line : text.lines) {
        m_lineSizes.push_back(line.format().size);
        m_lineWidths.push_back(line.width());
    }

    auto image = std::make_unique<rt::Image>(ChooserArt::draw({&text}, {0}, text.width, text.height));
    // Centred between the top and bottom insets, then moved by the
    // configured offset.
    const double top = inset + (availH - text.height) / 2.0 + config.playModeLabelYOffset * scale;
    image->setPosition(static_cast<float>(inset), static_cast<float>(cut(top)));
    return image;
}

// ================================================================ page

GamePlayMode::GamePlayMode() : ChooserPageOf(menuHeightFactor, kPanelTopShare, kFontShare) {
    // The factor in a label is display text only; the event carries just the selected value.
    static const Choice choices[] = {
        {"Find by Picture\n1x points", "findByPic", "normal"},
        {"Find by Silhouette\n1.5x points", "findBySil", "silhouette"},
        {"Find by Word\n1.5x points", "findByWord", "text"},
        {"Find by Random\n2x points", "findByRand", "random"},
    };
    addChoices(choices, [this](const std::string& v) { dispatchEventWith(GAME_PLAY_MODE_SELECTED, true, v); });
}

GamePlayMode::~GamePlayMode() = default;

rt::TexturePtr GamePlayMode::prepareBackground() {
    return ChooserPage::prepareBackground(menuHeightFactor, kPanelTopShare);
}

void GamePlayMode::prepareSkins() {
    // Takes the sizes from the page geometry, so the skins fit the buttons without a page being
    // built.
    const Geometry g = geometryFor(menuHeightFactor, kPanelTopShare);
    GamePlayModeButton::prepareSkins(g.btnWidth, g.btnHeight, kShadowPerScale);
}

}  // namespace ho
