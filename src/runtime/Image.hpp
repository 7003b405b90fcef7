#pragma once
// A textured rectangle. The image's box defaults to the texture's logical
// size (its frame when trimmed); a trimmed texture's region is drawn at its
// frame offset inside the box. An image without a texture draws nothing.

#include "runtime/Quad.hpp"
#include "runtime/Texture.hpp"

namespace rt {

class Image : public Quad {
public:
    explicit Image(TexturePtr texture = nullptr);

    const TexturePtr& texture() const { return m_texture; }
    // Keeps the box of an image that has one, so a picture can be swapped
    // into a laid-out slot; an image without a box takes the texture's size.
    void setTexture(TexturePtr texture);
    // Resets the box to the texture's logical size (0 x 0 without one).
    void readjustSize();
    void readjustSize(float width, float height) { setBoxSize(width, height); }

    void render(Renderer& renderer, float parentAlpha) override;
    std::string qualifiedClassName() const override { return "rt::Image"; }

private:
    TexturePtr m_texture;
};

}  // namespace rt
