#pragma once
// A bitmap as it crosses the bridge: a host object with the methods
// "width" and "height" (numbers) and "getPixels" (a text holding width x
// height pixels of four bytes each, in the order A, R, G, B, rows from the
// top, no padding). The object stays the caller's; the wrapper only reads it.

#include "dararevir/Protocol.hpp"
#include "runtime/Canvas.hpp"

namespace wr {

// The largest side a shared picture may have.
inline constexpr int kMaxBitmapSide = 8192;

// A copy of the bitmap's pixels; throws std::invalid_argument for a value
// that is not such a bitmap (wrong type, sizes out of range, pixel text of
// the wrong length).
rt::SurfacePtr surfaceFromBitmapValue(const dararevir::Value& bitmap);

// A bitmap value holding a copy of the surface's pixels.
dararevir::Value makeBitmapValue(const SDL_Surface& surface);

}  // namespace wr
