#pragma once
// The story page shown before a level that has one: the story text in a
// framed window with ornamented corners and a "Continue" button. The window
// slides up into place as it appears; "Continue" (or the back key) fades the
// page out, removes it and then lets the level begin.

#include "hidden_objects/overlays/Overlay.hpp"

#include <functional>
#include <string>

namespace ho {

class Label;
class MenuButton;

class StoryOverlay final : public Overlay {
public:
    static constexpr const char* CONTINUE_LABEL = "Continue";
    // Shown when there is no story text (the overlay preview uses it).
    static constexpr const char* PLACEHOLDER =
        "Moths have scattered the keeper's treasures all over the house. "
        "Find them all before the lamps go out!";
    static constexpr double WINDOW_ENTRY_TIME = 0.2;
    static constexpr float WINDOW_ENTRY_DROP = 20;

    explicit StoryOverlay(std::string story_str = {}, std::function<void()> onContinue = {});
    ~StoryOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.StoryOverlay"; }

    const std::string& story() const { return m_story; }
    // The group of window, corners, button and text.
    rt::Sprite* window() const { return m_window; }
    Label* label() const { return m_label; }
    MenuButton* continueButton() const { return m_continue; }
    // The size the story is set in: 38 x scale x the menu label size, or the
    // largest smaller whole size at which the window fits the screen.
    double textSize() const { return m_textSize; }
    // The corner ornaments drawn (none without the corner picture).
    int cornerCount() const { return m_corners; }

protected:
    void close() override;
    void cleanUp() override;

private:
    void buildWindow();
    void onContinueTapped();
    double storyTextSize(const std::string& story) const;
    double storyLeading(double size) const;

    std::string m_story;
    std::function<void()> m_onContinue;
    rt::Sprite* m_window = nullptr;
    Label* m_label = nullptr;
    MenuButton* m_continue = nullptr;
    int m_corners = 0;
    double m_textSize = 0;
    bool m_continuing = false;
};

}  // namespace ho
