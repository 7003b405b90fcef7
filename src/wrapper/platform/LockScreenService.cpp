/*
 * Supplies a lock-screen service that reports itself unavailable, ignores both screen requests and
 * throws from initialize(), so callers ask isAvailable() first or catch the error.
 */
#include "wrapper/platform/LockScreenService.hpp"

#include <stdexcept>

namespace wr {
namespace {

class UnavailableLockScreen final : public ILockScreenService {
public:
    bool isAvailable() override { return false; }
    void initialize() override { throw std::runtime_error("no lock-screen extension on this platform"); }
    void showOptIn() override {}
    void showSettings() override {}
};

}  // namespace

std::shared_ptr<ILockScreenService> ILockScreenService::platformDefault() {
    return std::make_shared<UnavailableLockScreen>();
}

}  // namespace wr
