/*
 * Gives the display tree its root: a sized area that announces resizes and answers hit tests, with
 * itself as the fallback.
 */
#include "runtime/Stage.hpp"

namespace rt {

Stage::Stage(int width, int height, std::uint32_t backgroundColor)
    : m_width(width), m_height(height), m_background(backgroundColor & 0xFFFFFFu) {
    m_stageNotified = true;
}

void Stage::setStageSize(int width, int height) {
    if (width == m_width && height == m_height) return;
    // Stored before dispatching, so a listener reading stageWidth() gets the new value.
    m_width = width;
    m_height = height;
    dispatchEventWith(EventType::RESIZE, false,
                      Point{static_cast<float>(width), static_cast<float>(height)});
}

DisplayObject* Stage::hitTest(Point stagePoint) {
    if (!visible() || !touchable()) return nullptr;
    // The far edges are outside: at width 800, x = 799.5 passes and 800 does not.
    if (stagePoint.x < 0 || stagePoint.y < 0 || stagePoint.x >= static_cast<float>(m_width) ||
        stagePoint.y >= static_cast<float>(m_height))
        return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(stagePoint)) return hit;
    return this;
}

}  // namespace rt
