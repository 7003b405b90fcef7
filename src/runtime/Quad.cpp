/*
 * Draws a one-colour rectangle whose negative sides are clamped to 0.
 */
#include "runtime/Quad.hpp"

#include "runtime/Renderer.hpp"

#include <algorithm>

namespace rt {

Quad::Quad(float width, float height, std::uint32_t rgb)
    : m_boxWidth(std::max(width, 0.f)), m_boxHeight(std::max(height, 0.f)) {
    setColor(rgb);
}

void Quad::setBoxSize(float width, float height) {
    m_boxWidth = std::max(width, 0.f);
    m_boxHeight = std::max(height, 0.f);
}

void Quad::render(Renderer& renderer, float parentAlpha) {
    // renderObject has already composed the matrix and blend mode, but this object's own alpha
    // must be multiplied in here.
    renderer.drawQuad(localBounds(), color(), parentAlpha * alpha());
}

}  // namespace rt
