#pragma once
// MD5 digests of downloaded bytes, through OpenSSL's EVP interface. Used to
// check that a file arrived as its manifest describes it (not for security).

#include <optional>
#include <string>
#include <string_view>

namespace wr {

// The digest in lower-case hexadecimal (32 characters); nullopt when the
// library could not compute it.
std::optional<std::string> md5Hex(std::string_view bytes);

}  // namespace wr
