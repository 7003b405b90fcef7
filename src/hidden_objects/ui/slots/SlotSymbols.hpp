#pragma once
// Where the slot machine finds its symbols: the sub-textures of the "slots"
// atlas in the shared assets for the reels, and the same pictures on the CPU
// (cut from the atlas sheet in the install folder) for the legend, which is
// composed off screen.

#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Texture.hpp"

#include <string>
#include <vector>

namespace ho::slots {

// The four symbols the prize table knows.
inline constexpr const char* FIRST = "first";
inline constexpr const char* SECOND = "second";
inline constexpr const char* THIRD = "third";
inline constexpr const char* FOURTH = "fourth";

// The atlas's sub-texture names, sorted; the four known ones (logged once)
// when the atlas is missing or empty.
std::vector<std::string> symbolNames();
// A symbol's texture; a visible placeholder (logged once per name) when the
// atlas lacks it. Null only without a renderer.
rt::TexturePtr symbolTexture(const std::string& name);
// A symbol's picture on the CPU, or the coin for "token"; null (logged once
// per name) when it cannot be found.
PicturePtr symbolPicture(const std::string& name);

}  // namespace ho::slots
