#include "hidden_objects/ui/Hyphenation.hpp"

#include "hidden_objects/utils/Log.hpp"

#include <hyphen.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace ho {

namespace {

struct DictionaryFree {
    void operator()(HyphenDict* d) const { hnj_hyphen_free(d); }
};

// The one loaded dictionary of the process, loaded on first use.
struct Dictionary {
    std::string path = Hyphenation::DEFAULT_DICTIONARY;
    std::unique_ptr<HyphenDict, DictionaryFree> dict;
    bool tried = false;

    HyphenDict* get() {
        if (!tried) {
            tried = true;
            dict.reset(hnj_hyphen_load(path.c_str()));
            if (!dict) log("Hyphenation: no pattern dictionary at " + path + "; names are not hyphenated");
        }
        return dict.get();
    }
};

Dictionary& dictionary() {
    static Dictionary d;
    return d;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lower case without changing any byte length, so that offsets into the
// lower-cased word are offsets into the original: ASCII letters and the
// capitals of the Latin-1 block (U+00C0 to U+00DE but the multiplication
// sign), which cover the accented names of the scene data.
std::string lowerCased(std::string_view word) {
    std::string out(word);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

// Frees what hnj_hyphen_hyphenate3 may allocate for non-standard patterns.
struct HyphenationOutput {
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    int size = 0;
    ~HyphenationOutput() {
        if (rep) {
            for (int i = 0; i < size; ++i) std::free(rep[i]);
            std::free(rep);
        }
        std::free(pos);
        std::free(cut);
    }
};

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

std::vector<std::size_t> charOffsets(std::string_view s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(s[i]))) out.push_back(i);
    out.push_back(s.size());
    return out;
}

}  // namespace

bool Hyphenation::available() { return dictionary().get() != nullptr; }

void Hyphenation::setDictionaryPath(std::string path) {
    Dictionary& d = dictionary();
    d.dict.reset();
    d.tried = false;
    d.path = std::move(path);
}

std::vector<std::size_t> Hyphenation::breakPoints(std::string_view word) {
    std::vector<std::size_t> points;
    HyphenDict* dict = dictionary().get();
    if (!dict || word.empty() || word.find(' ') != std::string_view::npos) return points;

    const std::string lower = lowerCased(word);
    const int size = static_cast<int>(lower.size());
    std::vector<char> hyphens(lower.size() + 5, '\0');
    std::vector<char> hyphenated(lower.size() * 2 + 5, '\0');
    HyphenationOutput out;
    out.size = size;
    if (hnj_hyphen_hyphenate3(dict, lower.c_str(), size, hyphens.data(), hyphenated.data(), &out.rep, &out.pos,
                              &out.cut, dict->lhmin, dict->rhmin, dict->clhmin, dict->crhmin) != 0) {
        return points;
    }
    // An odd value after byte i allows a break between byte i and byte i + 1;
    // only breaks between whole characters are used, and only plain ones
    // (a replacement rule would change the spelling around the break).
    for (std::size_t i = 0; i + 1 < lower.size(); ++i) {
        if ((hyphens[i] & 1) == 0) continue;
        if (isContinuation(static_cast<unsigned char>(lower[i + 1]))) continue;
        if (out.rep && out.rep[i]) continue;
        points.push_back(i + 1);
    }
    return points;
}

std::vector<std::string> Hyphenation::wrap(std::string_view text, double maxWidth, const Measure& measure,
                                           bool* brokeInsideWord) {
    if (brokeInsideWord) *brokeInsideWord = false;
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](const std::string& s) { return measure(s) <= maxWidth; };

    for (std::string_view word : splitWords(text)) {
        const std::vector<std::size_t> points = breakPoints(word);
        std::size_t start = 0;  // the part of the word not placed yet begins here
        while (start < word.size()) {
            const std::string_view rest = word.substr(start);
            const std::string lead = line.empty() ? std::string() : line + " ";
            if (fits(lead + std::string(rest))) {
                line = lead + std::string(rest);
                break;
            }
            // The last hyphenation point inside the rest whose head fits.
            bool split = false;
            for (auto it = points.rbegin(); it != points.rend(); ++it) {
                if (*it <= start) break;
                std::string candidate = lead + std::string(word.substr(start, *it - start)) + "-";
                if (fits(candidate)) {
                    lines.push_back(std::move(candidate));
                    line.clear();
                    start = *it;
                    split = true;
                    break;
                }
            }
            if (split) continue;
            if (!line.empty()) {
                // Try the rest again on a line of its own.
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            // Not even a hyphenated head fits a whole line: break between
            // characters, as many as fit (at least one, to make progress).
            const std::vector<std::size_t> offs = charOffsets(rest);
            std::size_t take = 1;
            while (take + 1 < offs.size() && fits(std::string(rest.substr(0, offs[take + 1])))) ++take;
            if (take + 1 >= offs.size()) {
                // A single character wider than the line.
                line = std::string(rest);
                break;
            }
            lines.emplace_back(rest.substr(0, offs[take]));
            start += offs[take];
            if (brokeInsideWord) *brokeInsideWord = true;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace ho
