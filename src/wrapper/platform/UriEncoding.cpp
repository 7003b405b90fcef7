/*
 * Encodes byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
 * come out as %C3%A9.
 */
#include "wrapper/platform/UriEncoding.hpp"

namespace wr {
namespace {

bool kept(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string encodeURIComponent(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the string never grows again in the loop.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative
        // index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (kept(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace wr
