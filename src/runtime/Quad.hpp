#pragma once
// A filled rectangle of one colour (the object's colour), local box
// (0, 0, width, height).

#include "runtime/DisplayObject.hpp"

#include <cstdint>

namespace rt {

class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t rgb = 0xFFFFFF);

    // The unscaled box; width()/height() give the size in the parent's space.
    float boxWidth() const { return m_boxWidth; }
    float boxHeight() const { return m_boxHeight; }
    // Changes the unscaled box, leaving the scale alone.
    void setBoxSize(float width, float height);

    void render(Renderer& renderer, float parentAlpha) override;
    std::string qualifiedClassName() const override { return "rt::Quad"; }

protected:
    Rectangle localBounds() const override { return {0, 0, m_boxWidth, m_boxHeight}; }

private:
    float m_boxWidth;
    float m_boxHeight;
};

}  // namespace rt
