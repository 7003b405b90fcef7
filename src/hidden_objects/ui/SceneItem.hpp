#pragma once
// One object placed in a level's scene: a picture from the level atlas, put
// where the scene data says, inside the scene container that zoom and pan
// move and scale. Normal items are the findable objects, background and
// foreground items are scenery, ghost items fade in and out for as long as
// their picture exists. An item also carries the hint wiggle and the fade-out
// of an object found in training.
//
// A plain object, not a display object: the scene container owns the image
// and may dispose it at any time (the level's clean-up does). Every
// animation is keyed on the image and carries its life token, and the item
// removes them when it goes, so nothing ever touches a freed picture.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace rt {
class Image;
}

namespace ho {

class SceneItem final {
public:
    static inline const char* ITEM_TYPE_NORMAL = "normal";
    static inline const char* ITEM_TYPE_BACKGROUND = "background";
    static inline const char* ITEM_TYPE_FOREGROUND = "foreground";
    static inline const char* ITEM_TYPE_GHOST = "ghost";

    using SelectedFn = std::function<void(SceneItem&)>;
    using CorrectFn = std::function<bool(const SceneItem&)>;

    // Looks the picture up in the shared assets and adds it on top of
    // `container` at once. `x` and `y` are the top-left corner in pixels of
    // the double-resolution art; `textureScaleFactor` is the level's (1 or 2).
    SceneItem(SelectedFn onSelected, rt::DisplayObjectContainer* container, CorrectFn isCorrect,
              double textureScaleFactor, std::string name, double x, double y, std::string itemType,
              bool multiLocation = false);
    ~SceneItem();
    SceneItem(const SceneItem&) = delete;
    SceneItem& operator=(const SceneItem&) = delete;

    // The item's picture in the scene container; null when the texture was
    // missing, or once the picture was faded out or disposed with the scene.
    rt::Image* gfx() const;
    // True while the picture hangs in the scene container it was built for.
    bool inScene() const;
    // The picture's bounds in scene units (empty without a picture).
    rt::Rectangle sceneBounds() const;
    bool textureMissing() const { return m_missing; }

    // The level screen's judgement and find handling, as given at construction.
    bool isCorrect() const { return m_isCorrect && m_isCorrect(*this); }
    void onSelected() {
        if (m_onSelected) m_onSelected(*this);
    }

    // Called when a panel entry is built for the item. The picture never
    // takes touches (the level screen tests bounds), so nothing changes.
    void turnOn() {}
    // The hint wiggle: 8 legs of 0.2 s towards rotation 0.5 and alpha 0.5
    // and back, ending exactly where it began.
    void showHint();
    // Removes the companion picture "<name>_back" at once, then fades the
    // picture out over 0.7 s and disposes it.
    void fadeOut();
    // Stops the animations whose target is this object itself. The item's own
    // animations all run on its picture, so they keep running.
    void stopAnim();

    // Scene-data values.
    std::string name;
    double x = 0;
    double y = 0;
    std::string itemType;
    bool multiLocation = false;
    // The item can still be found; the level screen clears it on a find.
    bool isOn = true;

    // Timings of the ghost cycle and the animations, in seconds.
    static constexpr double GHOST_MIN_WAIT = 5.0;
    static constexpr double GHOST_RANDOM_WAIT = 5.0;
    static constexpr double GHOST_FADE_IN = 3.0;
    static constexpr double GHOST_FADE_OUT = 2.0;
    static constexpr double HINT_LEG = 0.2;
    static constexpr int HINT_LEGS = 8;
    static constexpr float HINT_ROTATION = 0.5f;
    static constexpr float HINT_ALPHA = 0.5f;
    static constexpr double FADE_OUT_TIME = 0.7;

    // The type as the scene data should have said it ("normal " is "normal";
    // the foreground layer is always a foreground item).
    static std::string normaliseType(const std::string& name, const std::string& type);
    // The top-left corner in scene units for a scene-data coordinate.
    static int sceneCoordinate(double dataValue, double textureScaleFactor);

private:
    void build();
    static void ghostFadeIn(rt::Image* image, rt::LifeToken life);
    static void ghostFadeOut(rt::Image* image, rt::LifeToken life);

    SelectedFn m_onSelected;
    CorrectFn m_isCorrect;
    rt::DisplayObjectContainer* m_container = nullptr;
    rt::LifeToken m_containerLife;
    double m_textureScaleFactor = 1;
    rt::Image* m_gfx = nullptr;
    rt::LifeToken m_gfxLife;
    bool m_missing = false;
    // The wiggle in progress and the values it returns to.
    std::uint32_t m_hintTween = 0;
    float m_hintBaseRotation = 0;
    float m_hintBaseAlpha = 1;
};

}  // namespace ho
