/*
 * Keeps a scene container fitted, zoomed and panned inside a fixed rectangle. The constructor
 * measures the background, adds the listeners and runs the fit, which sets the smallest scale and
 * the limits that clamp() enforces. Pinch, wheel and drag input then all end in update(), which
 * zooms first, pans second and clamps after each. onTouch() tracks the fingers that are down,
 * decides when a touch becomes a drag and holds back the release of a touch that was no tap. Life
 * tokens guard the raw pointers to display objects.
 */
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"

#include "hidden_objects/Engine.hpp"
#include "runtime/Input.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TouchEvent.hpp"

#include <algorithm>
#include <any>
#include <cmath>

namespace ho {

namespace {
constexpr const char* BACKGROUND_NAME = "gameBG";

// The touch whose change the event reports (the others are stationary).
const rt::Touch* changedTouch(const rt::TouchEvent& event) {
    // Yields the first touch that began, moved or ended; an event with none of these gives
    // nullptr, and onTouch() then ignores it.
    for (const rt::Touch& t : event.touches()) {
        const rt::TouchPhase ph = t.phase();
        if (ph == rt::TouchPhase::Began || ph == rt::TouchPhase::Moved || ph == rt::TouchPhase::Ended) return &t;
    }
    return nullptr;
}
}  // namespace

ZoomAndPanWrapper::ZoomAndPanWrapper(rt::Stage* stage, rt::DisplayObjectContainer* container, int wid, int hei,
                                     PanelNeed panel)
    : m_stage(stage), m_container(container), m_wid(wid), m_hei(hei), m_panel(panel) {
    // Without a container no listener is added and fit() never runs, so the public rectangles keep
    // their defaults. A missing stage costs only the wheel zoom.
    if (!m_container) {
        rt::log("[ZoomAndPanWrapper] no scene container; zoom and pan are off");
        return;
    }
    // The tokens expire with their objects, which lets update() and the destructor check a raw
    // pointer before using it.
    m_containerLife = m_container->lifeToken();
    if (m_stage) m_stageLife = m_stage->lifeToken();

    m_container->addEventListener(rt::EventType::TRANSFORM_GESTURE, [this](rt::Event& e) {
        // The pointer form of any_cast gives null for data of another type, so such an event is
        // ignored instead of throwing.
        const auto* g = std::any_cast<rt::TransformGesture>(&e.data());
        if (g) update(g->scale, g->translation.x, g->translation.y, g->pivot);
    }, 0, this);
    m_container->addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
        onTouch(static_cast<rt::TouchEvent&>(e), false);
    }, 0, this);
    if (m_stage) {
        m_stage->addEventListener(rt::EventType::MOUSE_WHEEL, [this](rt::Event& e) {
            const auto* w = std::any_cast<rt::MouseWheel>(&e.data());
            // Only the sign of delta counts: one wheel report is one step, however far the wheel
            // turned.
            if (w) update(w->delta > 0 ? WHEEL_ZOOM_IN : WHEEL_ZOOM_OUT, 0, 0, w->position);
        }, 0, this);
    }

    m_background = m_container->getChildByName(BACKGROUND_NAME);
    if (m_background) {
        m_backgroundLife = m_background->lifeToken();
        // Kept in unscaled units, since clamp() multiplies them by the current scale.
        m_bgWidth = rt::toInt32(m_background->width());
        m_bgHeight = rt::toInt32(m_background->height());
        // Runs before the holder's tap recogniser, so a drag's release can be
        // kept from it.
        m_background->addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
            onTouch(static_cast<rt::TouchEvent&>(e), true);
        }, TOUCH_PRIORITY, this);
    } else {
        rt::log("[ZoomAndPanWrapper] the scene container has no \"gameBG\"; the whole container is kept covering "
                "the view");
        const rt::Rectangle own = m_container->getBounds(m_container);
        m_bgWidth = rt::toInt32(own.width);
        m_bgHeight = rt::toInt32(own.height);
    }
    fit();
}

ZoomAndPanWrapper::~ZoomAndPanWrapper() {
    if (containerAlive()) m_container->removeEventListenersOwnedBy(this);
    if (m_background && !m_backgroundLife.expired()) m_background->removeEventListenersOwnedBy(this);
    if (m_stage && !m_stageLife.expired()) m_stage->removeEventListenersOwnedBy(this);
}

// Predicts the reserve that fit() will choose, so the two must change together. Example: a 1600 x
// 826 scene on a 1000 x 500 screen has a usual reserve of 87 (87.5 cut). Width alone gives k =
// 0.625 and a height of 516, more than the 413 left, so k becomes 0.5 and the bottom 413. The
// panel gets 87: with least 100 and wanted 150 the result is 150, with least 80 it stays 87.
int ZoomAndPanWrapper::reserveFor(int wid, int hei, double cw, double ch, PanelNeed panel) {
    const int usual = rt::toInt32(PANEL_RESERVE * hei);
    if (cw <= 0 || ch <= 0 || panel.wanted <= usual) return usual;
    double k = wid / cw;
    if (ch * k > hei - usual) k = (hei - usual) / ch;
    const int bottom = rt::toInt32(ch * static_cast<float>(k));
    // Only where the usual layout leaves the panel too little room.
    if (hei - bottom < panel.least) return std::min(panel.wanted, hei - 1);
    return usual;
}

void ZoomAndPanWrapper::fit() {
    const int usual = rt::toInt32(PANEL_RESERVE * m_hei);
    fitAbove(usual);
    // Only where the usual layout leaves the panel too little room.
    if (ui_rect.height < static_cast<float>(m_panel.least) && m_panel.wanted > usual) {
        // The second pass overwrites every result of the first. The cap at m_hei - 1 leaves the
        // scene at least one pixel of height.
        fitAbove(std::min(m_panel.wanted, m_hei - 1));
    }
}

// Measures in the container's own space, so a scale set by an earlier pass does not affect the
// result.
void ZoomAndPanWrapper::fitAbove(int reserve) {
    m_reserve = reserve;
    // At this point the container holds the background alone.
    const rt::Rectangle own = m_container->getBounds(m_container);
    const double cw = own.width;
    const double ch = own.height;
    const double room = m_hei - reserve;
    if (cw <= 0 || ch <= 0) {
        rt::log("[ZoomAndPanWrapper] the scene has no size; it is shown unscaled");
        minScale = 1;
    } else {
        // The smaller of the width and height ratios wins, so the whole scene fits in both
        // directions.
        minScale = m_wid / cw;
        if (ch * minScale > room) minScale = room / ch;
    }
    const auto k = static_cast<float>(minScale);
    m_container->setScale(k);
    // Centred across and flush with the top: a 1600 wide scene at 0.5 on a 1000 wide screen starts
    // at 500 - 400 = 100.
    m_container->setX(static_cast<float>(rt::toInt32(m_wid / 2.0 - cw * minScale / 2.0)));
    m_container->setY(0);

    def_rect = m_container->transformationMatrix().transformRect(own);
    // Cut before ui_rect is derived from it, so the panel starts on a whole unit.
    def_rect.height = static_cast<float>(rt::toInt32(def_rect.height));
    m_minX = rt::toInt32(def_rect.x);
    m_minY = rt::toInt32(def_rect.y);
    m_minW = rt::toInt32(def_rect.width);
    m_minH = rt::toInt32(def_rect.height);
    const int bottom = rt::toInt32(def_rect.y + def_rect.height);
    ui_rect = rt::Rectangle{0, static_cast<float>(bottom), static_cast<float>(m_wid),
                            static_cast<float>(m_hei - bottom)};
}

// Keeps the scene covering the fitted rectangle. With that rectangle at x 100 and 800 wide, a 1600
// wide background at scale 1 may sit from 100 down to -700: 150 becomes 100, and -900 becomes 100
// + 800 - 1600 = -700. The y axis works alike. It relies on k being no less than minScale; a
// smaller scene could not cover both edges.
rt::Point ZoomAndPanWrapper::clamp(int cx, int cy, double k) const {
    const double w = m_bgWidth * k;
    const double h = m_bgHeight * k;
    if (cx > m_minX) {
        cx = m_minX;
    } else if (cx < m_minX && cx + w < m_minX + m_minW) {
        cx = rt::toInt32(m_minX + m_minW - w);  // right edge on the fitted right edge
    }
    if (cy > m_minY) {
        cy = m_minY;
    } else if (cy < m_minY && cy + h < m_minY + m_minH) {
        cy = rt::toInt32(m_minY + m_minH - h);  // bottom edge on the fitted bottom edge
    }
    return {static_cast<float>(cx), static_cast<float>(cy)};
}

void ZoomAndPanWrapper::update(double s, double dx, double dy, rt::Point p) {
    if (!containerAlive()) return;
    rt::DisplayObjectContainer& c = *m_container;
    if (s != 1) {
        // Zoom about p, taken into the container's parent space.
        const rt::Matrix current = c.transformationMatrix();
        const rt::Point focus = current.transformPoint(c.globalToLocal(p));
        rt::Matrix m = current;
        // Moving the focus to the origin, scaling and moving back leaves the focus point fixed on
        // screen. With focus x 300, container x 100 and s 1.1, the new x is 300 - 200 * 1.1 = 80.
        m.translate(-focus.x, -focus.y);
        m.scale(static_cast<float>(s), static_cast<float>(s));
        m.translate(focus.x, focus.y);
        // The length of the matrix's first column is the scale, whatever the rotation. From 1.9 a
        // step of 1.1 would give 2.09, so it is refused and the scene stays at 1.9.
        double k = std::sqrt(static_cast<double>(m.a) * m.a + static_cast<double>(m.b) * m.b);
        // Past the maximum the whole report is dropped, its pan included.
        if (k > MAX_SCALE) return;
        // Zooming out stops at the fit: with minScale 0.5, a step from 0.52 to 0.468 ends at 0.5.
        // The position still comes from the unlimited matrix, so the clamp below has to correct
        // it.
        k = std::max(k, minScale);
        c.setPosition(m.tx, m.ty);
        c.setScale(static_cast<float>(k));
        outOfFitBounds = true;
        c.setPosition(clamp(rt::toInt32(c.x()), rt::toInt32(c.y()), k));
    }
    // Reached after a zoom as well, so one pinch report both scales and follows the fingers. Scale
    // and limits are those just applied.
    const rt::Point panned = clamp(rt::toInt32(rt::toInt32(c.x()) + dx), rt::toInt32(rt::toInt32(c.y()) + dy),
                                   c.scaleX());
    c.setPosition(panned);
}

// The pointer goes into m_touches, so adding or erasing a touch makes it invalid.
ZoomAndPanWrapper::TrackedTouch* ZoomAndPanWrapper::find(int id) {
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [id](const TrackedTouch& t) { return t.id == id; });
    return it == m_touches.end() ? nullptr : &*it;
}

// True when the background's own listener also gets this event; handling it in the container's
// listener too would pan the scene twice.
bool ZoomAndPanWrapper::passesThroughBackground(const rt::TouchEvent& event) const {
    if (!m_background || m_backgroundLife.expired()) return false;
    const rt::Touch* t = changedTouch(event);
    return t && t->isTouching(m_background);
}

void ZoomAndPanWrapper::onTouch(rt::TouchEvent& event, bool onBackground) {
    // Touches on the background were handled by its own listener already.
    if (!onBackground && passesThroughBackground(event)) return;
    const rt::Touch* touch = changedTouch(event);
    if (!touch) return;
    const rt::Point pos = touch->globalPosition();
    bool swallow = false;

    switch (touch->phase()) {
        case rt::TouchPhase::Began: {
            // An id that begins again replaces its old entry, so it cannot count as a second
            // finger and start a false pinch.
            std::erase_if(m_touches, [&](const TrackedTouch& t) { return t.id == touch->id(); });
            m_touches.push_back({touch->id(), pos, pos, false});
            if (m_touches.size() >= 2) {
                // A pinch: the two-finger gesture moves the scene now, and
                // none of its fingers is a tap any more.
                m_dragging = false;
                for (TrackedTouch& t : m_touches) t.notATap = true;
            }
            break;
        }
        case rt::TouchPhase::Moved: {
            TrackedTouch* t = find(touch->id());
            if (!t) break;
            if (m_touches.size() == 1) {
                if (!m_dragging) {
                    const double slop = DRAG_DISTANCE * Engine::SCALE;
                    // Measured from the start, not from the last move, so slow movement adds up;
                    // at art scale 2 the limit is 20 pixels. A finger left over from a pinch drags
                    // at once.
                    if (t->notATap || rt::Point::distance(t->start, pos) > slop) {
                        m_dragging = true;
                        t->notATap = true;
                    }
                }
                if (m_dragging) {
                    // The scene follows the finger from where the drag began.
                    update(1, pos.x - t->last.x, pos.y - t->last.y, pos);
                    t->last = pos;
                }
            } else {
                // Kept current during a pinch, so that when one finger lifts, the other goes on
                // from where it is and the scene does not jump.
                t->last = pos;
            }
            break;
        }
        case rt::TouchPhase::Ended: {
            TrackedTouch* t = find(touch->id());
            if (!t) break;
            // The release may lie beyond the last reported move; that remainder is applied before
            // the touch is forgotten.
            if (m_dragging && m_touches.size() == 1) update(1, pos.x - t->last.x, pos.y - t->last.y, pos);
            // Read before the erase below, which invalidates t.
            swallow = t->notATap;
            std::erase_if(m_touches, [&](const TrackedTouch& x) { return x.id == touch->id(); });
            m_dragging = false;
            break;
        }
        default: break;
    }
    // Only a release sets swallow, so beginnings and moves still reach the later listeners.
    if (onBackground && swallow) event.stopImmediatePropagation();
}

}  // namespace ho
