#pragma once
// The wrapper's two font families, registered with the runtime's fonts
// under the names its screens ask for. Stand-ins from Debian packages:
//   "Cooper Black"  loading text, overlays, reward buttons
//                   URW Bookman Demi (fonts-urw-base35)
//   "Arial"         console, more-games status
//                   Liberation Sans, regular and bold (fonts-liberation2)
// A missing file leaves the runtime's own choice for that name in place.

namespace wr {

inline constexpr const char* FONT_COOPER_BLACK = "Cooper Black";
inline constexpr const char* FONT_ARIAL = "Arial";

// Safe to call more than once.
void registerWrapperFonts();

}  // namespace wr
