#pragma once
// Keeps the start-up picture for the whole run: every menu background is
// composed from it after the start-up display itself is gone.

#include "hidden_objects/utils/Garbage.hpp"

namespace ho {

class BackgroundImage final {
public:
    BackgroundImage() = delete;
    static void setBitmapData(PicturePtr picture) { s_bitmapData = std::move(picture); }
    static const PicturePtr& bitmapData() { return s_bitmapData; }

private:
    static inline PicturePtr s_bitmapData;
};

}  // namespace ho
