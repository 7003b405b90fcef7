/*
 * Builds the difficulty page's buttons with their two-part labels and reports the choice made. The
 * page constructor hands a table of choices and one callback to addChoices(); a picked button's
 * value comes back through that callback to onSelected(), which turns it into an event. The static
 * prepare functions work without a page and take the same layout constants as the constructor, so
 * what is drawn ahead fits the page shown later.
 */
#include "hidden_objects/screens/GameDifficulty.hpp"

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

// Goes to both the button constructor and prepareSkins(); the two must agree for the skins drawn
// ahead to suit the buttons.
constexpr int kShadowPerScale = 4;
constexpr double kPanelTopShare = 0.23;
constexpr double kFontShare = 0.28;

}  // namespace

// ================================================================ button

double GameDifficultyButton::titleSize(double fontsize) {
    return fontsize * Config::getInstance().difficultyLabelSize;
}

int GameDifficultyButton::descriptionSize(double fontsize) { return cut(fontsize / 2); }

GameDifficultyButton::GameDifficultyButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                                           std::function<void(const std::string&)> onSelected, std::string selValue)
    : ChooserButtonOf(kShadowPerScale, cut(fontsize / 2), wid, hei, std::move(txt), fontsize, tex_id, std::move(onSelected),
                      std::move(selValue)) {
    // Called here, not left to the base constructor: while a base is under construction, a virtual
    // call does not reach this class's makeText().
    drawText();
}

GameDifficultyButton::~GameDifficultyButton() = default;

std::unique_ptr<rt::Image> GameDifficultyButton::makeText() {
    const Config& config = Config::getInstance();
    const double scale = Engine::SCALE;
    // The label needs at least one line, since front() and erase() are undefined on an empty list.
    // After the erase, `lines` holds just the description.
    std::vector<std::string> lines = ChooserArt::splitLines(m_txt);
    const std::string title = lines.front();
    lines.erase(lines.begin());

    // The label is as wide as the button; the text starts one inset in, so
    // a line may take the button's width less that inset, over the icon if
    // need be. Only a wider line is set smaller; the block grows downwards
    // instead of shrinking for height.
    const int inset = cut(m_fontsize / 2);
    // With a width of 400 and a font size of 40 the inset is 20 and the room 380. The lower bound
    // of 1 keeps the room positive on a button narrower than its inset.
    const int room = std::max(1, m_wid - inset);

    rt::TextFormat head;
    head.font = config.mainMenuFontName;
    head.size = std::max(1, cut(usableFontSize(titleSize(m_fontsize), m_fontsize)));
    head.bold = true;
    head.color = ColorScheme::menu_text_color;
    const ChooserArt::Lines titleText = ChooserArt::stack({title}, head, 0, room);
    const rt::TextLayout& titleLine = titleText.lines.front();
    // Size and height come from the laid-out line, not from `head`, because a wide title may have
    // been set smaller.
    const double headLeading = ChooserArt::readableLeading(config.difficultyMainTextOffset * scale,
                                                           titleLine.format().size, titleLine.lineHeight());

    rt::TextFormat body;
    body.font = rt::Fonts::GABRIOLA;
    body.size = std::max(1, descriptionSize(m_fontsize));
    body.color = ColorScheme::menu_text_color_small;
    const ChooserArt::Lines bodyText =
        ChooserArt::stack(lines, body, config.difficultyDescriptionLeading * scale, room);

    const int bodyTop = cut(titleLine.lineHeight() + headLeading);
    const int w = std::max(titleText.width, bodyText.width);
    const int h = lines.empty() ? titleText.height : bodyTop + bodyText.height;
    // Cleared first so that another call replaces the measurements instead of appending to them;
    // the title's entry comes before the description's.
    m_lineSizes.clear();
    m_lineWidths.clear();
    for (const ChooserArt::Lines* block : {&titleText, &bodyText})
        for (const rt::TextLayout& line : block->lines) {
            m_lineSizes.push_back(line.format().size);
            m_lineWidths.push_back(line.width());
        }

    auto image = std::make_unique<rt::Image>(
        lines.empty() ? ChooserArt::draw({&titleText}, {0}, w, h)
                      : ChooserArt::draw({&titleText, &bodyText}, {0, bodyTop}, w, h));
    // Centres the block vertically: a height of 120 and a block of 90 give y = 15. A block taller
    // than the button gets a negative y and overhangs at top and bottom.
    image->setPosition(static_cast<float>(inset), static_cast<float>(cut((m_hei - h) / 2.0)));
    return image;
}

// ================================================================ page

GameDifficulty::GameDifficulty() : ChooserPageOf(menuHeightFactor, kPanelTopShare, kFontShare) {
    if (m_assetsManager) m_config->addTrainingIconAsset(*m_assetsManager);

    // Each entry holds the label, the texture id and the value passed to onSelected(). The last
    // value must stay equal to the string compared there, or practice mode would be reported as a
    // difficulty.
    static const Choice choices[] = {
        {"Casual\nNo time limit\nUnlimited hints\nNo bonus rounds", "diff_easy", "easy"},
        {"Normal\nLimited time\nLimited hints\nExciting bonus rounds", "diff_normal", "normal"},
        {"Challenging\nRotated items\nMissing letters in words\nDouble points", "diff_hard", "hard"},
        {"Practice Mode\nA learning mode where each hidden\nitem is highlighted in turn.\n"
         "Learn to recognize pictures and names of items.",
         "training", "training"},
    };
    addChoices(choices, [this](const std::string& v) { onSelected(v); });
}

GameDifficulty::~GameDifficulty() = default;

rt::TexturePtr GameDifficulty::prepareBackground() {
    return ChooserPage::prepareBackground(menuHeightFactor, kPanelTopShare);
}

void GameDifficulty::prepareSkins() {
    const Geometry g = geometryFor(menuHeightFactor, kPanelTopShare);
    GameDifficultyButton::prepareSkins(g.btnWidth, g.btnHeight, kShadowPerScale);
}

// The payload types differ: practice mode sends a bool, while any other value is forwarded
// unchecked as a string, such as "easy".
void GameDifficulty::onSelected(const std::string& value) {
    if (value == "training")
        dispatchEventWith("playGame", true, true);
    else
        dispatchEventWith(DIFFICULTY_SELECTED, true, value);
}

}  // namespace ho
