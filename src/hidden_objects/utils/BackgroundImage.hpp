#pragma once
// Keeps the start-up picture for the whole run: every menu background is
// composed from it after the start-up display itself is gone.

#include "hidden_objects/utils/Garbage.hpp"

namespace ho {

class BackgroundImage final {
public:
    BackgroundImage() = delete;
    // `opaque`: every pixel of the picture is (a picture without alpha).
    static void setBitmapData(PicturePtr picture, bool opaque = false) {
        s_bitmapData = std::move(picture);
        s_opaque = s_bitmapData && opaque;
    }
    static const PicturePtr& bitmapData() { return s_bitmapData; }
    static bool bitmapOpaque() { return s_opaque; }

private:
    static inline PicturePtr s_bitmapData;
    static inline bool s_opaque = false;
};

}  // namespace ho
