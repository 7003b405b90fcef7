// Every wrapper test runs as a test build: the HTTP client reaches the
// loopback only, so no test can ever talk to a real service.
#include "wrapper/platform/HttpClient.hpp"

namespace {
const bool kLoopbackOnly = [] {
    wr::HttpClient::setLoopbackOnly(true);
    return true;
}();
}  // namespace
