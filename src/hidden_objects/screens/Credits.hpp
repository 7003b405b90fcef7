#pragma once
// The credits page: the credits text of ui/config.xml in a panel, with a
// close glyph back to the main menu.

#include "hidden_objects/screens/MenuScreen.hpp"

namespace ho {

class IconButton;
class Label;

class Credits final : public MenuScreen {
public:
    Credits();
    ~Credits() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.Credits"; }

    // The close glyph: back to the main menu without its advert.
    void close();

    rt::Sprite* staticContent() const { return m_staticContentGFX; }
    Label* text() const { return m_text; }
    IconButton* closeGlyph() const { return m_close; }
    // int(20 x SCALE x creditsFontSize).
    int textSize() const { return m_textSize; }

protected:
    void cleanUp() override;

private:
    rt::Sprite* m_staticContentGFX = nullptr;
    Label* m_text = nullptr;
    IconButton* m_close = nullptr;
    int m_textSize = 0;
};

}  // namespace ho
