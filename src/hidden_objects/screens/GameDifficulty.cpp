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

}  // namespace

// ================================================================ button

double GameDifficultyButton::titleSize(double fontsize) {
    return fontsize * Config::getInstance().difficultyLabelSize;
}

int GameDifficultyButton::descriptionSize(double fontsize) { return cut(fontsize / 2); }

GameDifficultyButton::GameDifficultyButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                                           std::function<void(const std::string&)> onSelected, std::string selValue)
    : ChooserButtonOf(4, cut(fontsize / 2), wid, hei, std::move(txt), fontsize, tex_id, std::move(onSelected),
                      std::move(selValue)) {
    drawText();
}

GameDifficultyButton::~GameDifficultyButton() = default;

std::unique_ptr<rt::Image> GameDifficultyButton::makeText() {
    const Config& config = Config::getInstance();
    const double scale = Engine::SCALE;
    const auto lineBreak = m_txt.find('\n');
    const std::string title = m_txt.substr(0, lineBreak);
    const std::string description = lineBreak == std::string::npos ? std::string() : m_txt.substr(lineBreak + 1);

    const int inset = cut(m_fontsize / 2);
    const int iconRoom = iconImage() ? static_cast<int>(iconImage()->width()) + inset : 0;
    const int availW = std::max(1, m_wid - 2 * inset - iconRoom);
    const int availH = std::max(1, m_hei - 2 * shadowSize());

    // The title over the description lines. Each is shrunk on its own when
    // it is wider than the room beside the icon, and both together when the
    // block is taller than the button.
    auto fitted = [availW](const std::string& text, rt::TextFormat format) {
        rt::TextLayout layout(text, format);
        if (layout.width() > availW && format.size > 1) {
            format.size = std::max(1, cut(format.size * 0.98 * availW / layout.width()));
            layout = rt::TextLayout(text, format);
        }
        return layout;
    };
    auto compose = [&](double k) {
        rt::TextFormat head;
        head.font = config.mainMenuFontName;
        head.size = std::max(1, cut(usableFontSize(titleSize(m_fontsize), m_fontsize) * k));
        head.bold = true;
        head.color = ColorScheme::menu_text_color;
        head.wordWrap = false;
        rt::TextLayout titleText = fitted(title, head);
        const double headLeading = ChooserArt::readableLeading(config.difficultyMainTextOffset * scale * k,
                                                               titleText.format().size, titleText.lineHeight());

        rt::TextFormat body;
        body.font = rt::Fonts::GABRIOLA;
        body.size = std::max(1, cut(descriptionSize(m_fontsize) * k));
        body.color = ColorScheme::menu_text_color_small;
        body.wordWrap = false;
        rt::TextLayout probe("Ag", body);
        body.leading =
            ChooserArt::readableLeading(config.difficultyDescriptionLeading * scale * k, body.size, probe.lineHeight());
        rt::TextLayout bodyText = fitted(description, body);

        const int bodyTop = cut(titleText.lineHeight() + headLeading);
        const int w = std::max(titleText.width(), bodyText.width());
        const int h = description.empty() ? titleText.height() : bodyTop + bodyText.height();
        rt::Canvas canvas(std::max(1, w), std::max(1, h));
        canvas.drawText(titleText, 0, 0);
        if (!description.empty()) canvas.drawText(bodyText, 0, bodyTop);
        return canvas;
    };
    rt::Canvas block = compose(1.0);
    if (block.height() > availH) block = compose(0.98 * availH / block.height());

    auto image = std::make_unique<rt::Image>(block.toTexture(Engine::renderer()));
    image->setPosition(static_cast<float>(inset), static_cast<float>(cut((m_hei - block.height()) / 2.0)));
    return image;
}

// ================================================================ page

GameDifficulty::GameDifficulty() : ChooserPageOf(menuHeightFactor, 0.23, 0.28) {
    if (m_assetsManager) m_config->addTrainingIconAsset(*m_assetsManager);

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

void GameDifficulty::onSelected(const std::string& value) {
    if (value == "training")
        dispatchEventWith("playGame", true, true);
    else
        dispatchEventWith(DIFFICULTY_SELECTED, true, value);
}

}  // namespace ho
