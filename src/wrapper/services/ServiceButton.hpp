#pragma once
// The main-menu button of a rewards provider: a packaged picture (drawn
// smoothed) with a count text on it, put on top of the stage at its origin
// while the main menu shows and taken off again for every other state. The
// button keeps its display object while it is off the stage.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Stage;
class TextField;
}  // namespace rt

namespace wr {

class ServiceButton final {
public:
    // A picture that cannot be read leaves a button with the count field
    // alone (one log line).
    ServiceButton(rt::Stage* stage, const std::filesystem::path& picture, std::function<void()> onClick);
    ~ServiceButton();
    ServiceButton(const ServiceButton&) = delete;
    ServiceButton& operator=(const ServiceButton&) = delete;

    void setCount(const std::string& text);
    const std::string& count() const { return m_countText; }
    // On top of the stage's display list (again on top when already there).
    void show();
    void hide();
    bool onStage() const;
    // The button's display object (on or off the stage).
    // Null once the stage took the button down with itself.
    rt::Sprite* sprite() const { return alive() ? m_sprite : nullptr; }
    bool hasPicture() const { return m_hasPicture; }

    // The count field's place and look on every button.
    static constexpr float COUNT_X = 65;
    static constexpr float COUNT_Y = 70;
    static constexpr float COUNT_WIDTH = 40;
    static constexpr int COUNT_FONT_SIZE = 20;
    static constexpr std::uint32_t COUNT_COLOR = 0xFFFFFF;

private:
    bool alive() const;

    rt::Stage* m_stage;
    rt::LifeToken m_stageLife;
    std::unique_ptr<rt::Sprite> m_offStage;
    rt::Sprite* m_sprite = nullptr;
    rt::LifeToken m_spriteLife;
    rt::TextField* m_count = nullptr;
    std::string m_countText;
    bool m_hasPicture = false;
};

}  // namespace wr
