#pragma once
// The menus of a promotion overlay. The overlay's document holds `menu`
// elements; the overlay's menu manager shows one of them at a time, built
// afresh each time from the document: a MenuScreen of MenuItems in document
// order (a later item lies over an earlier one), then its enter actions.
//
// An item is static (MenuItemBase) or a button (CustomButton) and is drawn
// as a text, a picture from the asset library, an invisible hit area
// ("rect") or a filled rectangle ("rectFilled"). A button runs its action
// list on release: each piece gets the run-time variables filled in and the
// overlay's name after its first "showMenu", then goes to the dispatcher.
// The manager registers the verb "showMenu" + overlay name, so an action can
// switch this overlay's menu.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Filters.hpp"
#include "wrapper/promo/ActionManager.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wr {

class MenuScreen;
class OverlayPicture;

// Attribute reading shared by the overlay code. Absent, empty or unreadable
// values give the default.
namespace OverlayAttr {
double number(const pugi::xml_node& node, const char* name, double fallback);
// "0x" then hexadecimal, or decimal ("16777215"); unreadable text gives 0.
std::uint32_t parseColor(const std::string& text);
std::optional<std::string> text(const pugi::xml_node& node, const char* name);
}  // namespace OverlayAttr

class MenuScreenManager final : public rt::Sprite {
public:
    MenuScreenManager(std::shared_ptr<const pugi::xml_document> gd, std::string mName);
    ~MenuScreenManager() override;

    static std::string showMenuVerb(const std::string& overlayName) { return "showMenu" + overlayName; }

    // Replaces the menu shown by a fresh build of the first `menu` whose id
    // is mName (an empty menu when none has it).
    // A menu shown from its own enter actions (directly or through others)
    // stops once this many are being built one inside the other.
    void renderMenu(const std::string& mName);
    static constexpr int kMaxNestedMenus = 16;

    MenuScreen* currentMenu() const;
    const std::string& overlayName() const { return m_name; }
    std::string qualifiedClassName() const override { return "wr::MenuScreenManager"; }

private:
    std::shared_ptr<const pugi::xml_document> m_document;
    std::string m_name;
    MenuScreen* m_currentMenu = nullptr;
    rt::LifeToken m_currentLife;
    bool m_firstMenu = true;
    // Menus being built now, one inside the other's enter actions.
    int m_building = 0;
    ActionHandler m_showMenu;
};

class MenuItem;

class MenuScreen final : public rt::Sprite {
public:
    MenuScreen(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node rData, std::string pName);
    ~MenuScreen() override;

    // Builds the items and runs the enter actions.
    void renderMenu();
    void dispose();

    const std::string& parentMenuName() const { return m_parentMenuName; }
    const pugi::xml_node& renderData() const { return m_renderData; }
    const std::vector<MenuItem*>& menuList() const { return m_menuList; }
    bool active() const { return m_active; }
    std::string qualifiedClassName() const override { return "wr::MenuScreen"; }

private:
    std::shared_ptr<const pugi::xml_document> m_document;
    pugi::xml_node m_renderData;
    std::string m_parentMenuName;
    std::vector<MenuItem*> m_menuList;
    bool m_active = false;
};

class MenuItemBase;

class MenuItem final : public rt::Sprite {
public:
    MenuItem(MenuScreen* mScreen, pugi::xml_node mData);

    void createItem();
    void dispose();

    const pugi::xml_node& myData() const { return m_data; }
    // The drawn element; null for an unknown type.
    MenuItemBase* myItem() const { return m_item; }
    std::string qualifiedClassName() const override { return "wr::MenuItem"; }

private:
    MenuScreen* m_screen;
    pugi::xml_node m_data;
    MenuItemBase* m_item = nullptr;
};

class MenuItemBase : public rt::Sprite {
public:
    MenuItemBase(std::string overlayName, pugi::xml_node mData);

    // Draws the element; a button adds its pointer handling.
    virtual void create();
    // Rebuilds the filter list of the drawn picture.
    virtual void applyFilters();

    const std::string& myAction() const { return m_action; }
    const std::string& myText() const { return m_text; }
    const std::string& lastText() const { return m_lastText; }
    std::uint32_t textColor() const { return m_textColor; }
    // The laid-out lines and their height (text medium).
    const std::vector<std::string>& textLines() const { return m_lines; }
    int textHeight() const { return m_textHeight; }
    // The text field (text), the picture (bitmap) or the filled rectangle.
    OverlayPicture* picture() const { return m_picture; }
    // The invisible hit area of a "rect".
    rt::DisplayObject* hitArea() const { return m_hitArea; }
    const std::string& medium() const { return m_medium; }
    std::string qualifiedClassName() const override { return "wr::MenuItemBase"; }

protected:
    // The filters of the document, with the `rollover` values when hovering.
    std::vector<rt::Filter> buildFilters(bool hovering) const;
    // Sets the text field's text (when it differs from the last) and colour.
    void setFieldText(const std::string& text, std::uint32_t color);

    std::string m_overlayName;
    pugi::xml_node m_data;
    std::string m_action = "undefined";
    std::uint32_t m_color = 0x000000;
    std::uint32_t m_rolloverColor = 0xFF0000;
    std::string m_text = "default text";
    double m_alpha = 1;
    std::string m_medium;

private:
    void createText();
    void layoutText(std::uint32_t color);

    std::string m_lastText;
    std::uint32_t m_textColor = 0;
    std::vector<std::string> m_lines;
    int m_textHeight = 0;
    float m_width = 0;
    float m_height = 0;
    int m_fontSize = 10;
    std::string m_align = "left";
    OverlayPicture* m_picture = nullptr;
    rt::DisplayObject* m_hitArea = nullptr;
};

class CustomButton final : public MenuItemBase {
public:
    CustomButton(std::string overlayName, pugi::xml_node mData);

    void create() override;
    void applyFilters() override;

    bool mouseIsOver() const { return m_mouseIsOver; }
    std::string qualifiedClassName() const override { return "wr::CustomButton"; }

    // What a release does with an action list (see the file comment).
    static void runActionList(const std::string& actionList, const std::string& overlayName);

private:
    void setHover(bool over);

    bool m_mouseIsOver = false;
};

}  // namespace wr
