#pragma once
// Percent-encoding of one URI component, with exactly the characters a
// browser's encodeURIComponent keeps: A-Z a-z 0-9 - _ . ! ~ * ' ( ).
// Every other byte of the UTF-8 text becomes %XX in upper-case hex.
// (curl_easy_escape keeps a different set, so it is not used for this.)

#include <string>
#include <string_view>

namespace wr {

std::string encodeURIComponent(std::string_view utf8);

}  // namespace wr
