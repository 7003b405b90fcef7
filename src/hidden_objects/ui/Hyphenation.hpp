#pragma once
// English hyphenation for the names of objects to find, and the line
// filling that uses it: a word that would wrap is split at the last
// hyphenation point that still fits on the line, with a visible "-".
//
// The pattern dictionary is loaded once, on first use. Without it (missing
// or unreadable file) one line is logged and words are never split at
// hyphenation points.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ho {

class Hyphenation final {
public:
    static constexpr const char* DEFAULT_DICTIONARY = "/usr/share/hyphen/hyph_en_US.dic";

    Hyphenation() = delete;

    // Width of a run of text in pixels, in whatever font the caller draws.
    using Measure = std::function<double(std::string_view text)>;

    // Byte offsets into `word` after which it may be split, in ascending
    // order (each on a character boundary). The word is looked up in lower
    // case, with the dictionary's own minimum lengths at either end.
    static std::vector<std::size_t> breakPoints(std::string_view word);

    // `text` filled into lines no wider than `maxWidth`. Words are separated
    // by blanks; a word that does not fit on the current line is split at
    // its last hyphenation point whose first part (with "-") still fits, or
    // else goes onto the next line. A word that fits on no line even split
    // is broken between characters, so no line is ever wider than
    // `maxWidth` unless a single character is. `brokeInsideWord`, when
    // given, tells whether that last resort was needed.
    static std::vector<std::string> wrap(std::string_view text, double maxWidth, const Measure& measure,
                                         bool* brokeInsideWord = nullptr);

    // Whether the dictionary is loaded (loading it if that was not tried yet).
    static bool available();

    // Uses another dictionary file from now on (tests); the current one is
    // released and the new one is loaded on next use.
    static void setDictionaryPath(std::string path);
};

}  // namespace ho
