/*
 * Ties each family name to fixed file paths; only the second family gets a bold file of its own.
 */
#include "wrapper/platform/WrapperFonts.hpp"

#include "runtime/Fonts.hpp"

namespace wr {

void registerWrapperFonts() {
    rt::Fonts::registerFamily(FONT_COOPER_BLACK, "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf");
    rt::Fonts::registerFamily(FONT_ARIAL, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                              "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
}

}  // namespace wr
