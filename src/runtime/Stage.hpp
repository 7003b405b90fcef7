#pragma once
// The root of the display tree: a container with a size and a background
// colour. Everything that is shown hangs below the stage.

#include "runtime/DisplayObjectContainer.hpp"

#include <cstdint>

namespace rt {

class Stage final : public DisplayObjectContainer {
public:
    Stage(int width, int height, std::uint32_t backgroundColor = 0x000000);

    int stageWidth() const { return m_width; }
    int stageHeight() const { return m_height; }
    // Changes the logical size; dispatches "resize" with the new size as a
    // Point when it changed.
    void setStageSize(int width, int height);
    std::uint32_t backgroundColor() const { return m_background; }
    void setBackgroundColor(std::uint32_t rgb) { m_background = rgb & 0xFFFFFFu; }

    // Front to back over the whole stage, in stage coordinates. Returns the
    // stage itself for a point on the stage where no child is hit, and null
    // outside the stage or when the stage takes no touches.
    DisplayObject* hitTest(Point stagePoint) override;
    std::string qualifiedClassName() const override { return "rt::Stage"; }

protected:
    Stage* asStage() const override { return const_cast<Stage*>(this); }

private:
    int m_width;
    int m_height;
    std::uint32_t m_background;
};

}  // namespace rt
