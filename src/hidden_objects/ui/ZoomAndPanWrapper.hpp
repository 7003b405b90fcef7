#pragma once
// Fits a level's scene container to the screen above the object panel's
// reserve, then lets the player zoom and pan it: a two-finger pinch zooms
// about the fingers and follows their centre, a one-finger (or mouse) drag
// pans, and the mouse wheel zooms about the pointer. The scene never uncovers
// any part of the fitted rectangle and is never scaled above 2.
//
// A drag is not a tap: once a touch has moved beyond the drag distance, or
// has been part of a pinch, its later moves and its release are kept from the
// background holder's other listeners, so a tap recogniser on "gameBG" only
// ever sees real taps.
//
// A plain object: it moves and scales the container it is given and releases
// every listener it added when it is destroyed.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <vector>

namespace rt {
class Stage;
class TouchEvent;
}  // namespace rt

namespace ho {

class ZoomAndPanWrapper final {
public:
    // What the panel below the scene needs. With the usual reserve a screen
    // much wider than tall leaves the panel less than `least` (its object
    // strip alone can be taller than the reserve); the reserve then grows to
    // `wanted`. Zero (the default) keeps the usual reserve everywhere.
    struct PanelNeed {
        int least = 0;
        int wanted = 0;
    };

    // `stage` is where the wheel events arrive; `container` holds the
    // background holder "gameBG" and nothing else yet (the fit measures the
    // whole container); `wid` and `hei` are the screen size in pixels.
    ZoomAndPanWrapper(rt::Stage* stage, rt::DisplayObjectContainer* container, int wid, int hei,
                      PanelNeed panel);
    ZoomAndPanWrapper(rt::Stage* stage, rt::DisplayObjectContainer* container, int wid, int hei)
        : ZoomAndPanWrapper(stage, container, wid, hei, PanelNeed{0, 0}) {}
    ~ZoomAndPanWrapper();
    ZoomAndPanWrapper(const ZoomAndPanWrapper&) = delete;
    ZoomAndPanWrapper& operator=(const ZoomAndPanWrapper&) = delete;

    // The fit scale: the smallest scale the container may have.
    double minScale = 1;
    // The fitted scene in the container's parent space (height cut to whole units).
    rt::Rectangle def_rect;
    // The panel's rectangle: full width, from the fitted scene's bottom down.
    rt::Rectangle ui_rect;
    // The panel reserve the fit used.
    int reserve() const { return m_reserve; }
    // The reserve a fit of a cw x ch scene on a wid x hei screen uses, so
    // that work ahead of a level (its papers, its art scale) sees the fit
    // the level will have.
    static int reserveFor(int wid, int hei, double cw, double ch, PanelNeed panel);
    // Set by any applied zoom step; the level screen clears it.
    bool outOfFitBounds = false;

    // True while a one-finger or mouse drag is moving the scene.
    bool isDragging() const { return m_dragging; }

    static constexpr double MAX_SCALE = 2.0;
    static constexpr double PANEL_RESERVE = 0.175;
    static constexpr double WHEEL_ZOOM_IN = 1.1;
    static constexpr double WHEEL_ZOOM_OUT = 0.9;
    // A touch that moves farther than this (screen pixels at art scale 1)
    // from where it began is a drag.
    static constexpr double DRAG_DISTANCE = 10.0;
    // Above the background holder's own listeners (its tap recogniser).
    static constexpr int TOUCH_PRIORITY = 1000;

private:
    struct TrackedTouch {
        int id = 0;
        rt::Point start;
        rt::Point last;       // where the scene was last moved to follow it
        bool notATap = false; // moved too far, or was part of a pinch
    };

    void fit();
    void fitAbove(int reserve);
    // One report: zoom by `s` about `p` (screen coordinates), then pan by (dx, dy).
    void update(double s, double dx, double dy, rt::Point p);
    rt::Point clamp(int cx, int cy, double k) const;
    void onTouch(rt::TouchEvent& event, bool onBackground);
    TrackedTouch* find(int id);
    bool passesThroughBackground(const rt::TouchEvent& event) const;
    bool containerAlive() const { return m_container && !m_containerLife.expired(); }

    rt::Stage* m_stage = nullptr;
    rt::LifeToken m_stageLife;
    rt::DisplayObjectContainer* m_container = nullptr;
    rt::LifeToken m_containerLife;
    rt::DisplayObject* m_background = nullptr;
    rt::LifeToken m_backgroundLife;
    int m_wid = 0;
    int m_hei = 0;
    PanelNeed m_panel;
    int m_reserve = 0;
    int m_bgWidth = 0;
    int m_bgHeight = 0;
    int m_minX = 0;
    int m_minY = 0;
    int m_minW = 0;
    int m_minH = 0;
    std::vector<TrackedTouch> m_touches;
    bool m_dragging = false;
};

}  // namespace ho
