#pragma once
// The lock-screen quick-launch service: a device extension that puts the
// application on the lock screen and brings its own opt-in and settings
// screens. This platform has no such extension; its default reports itself
// unavailable, so quick launch stays off. Tests install a recording fake.

#include "wrapper/platform/Role.hpp"

#include <memory>

namespace wr {

class ILockScreenService {
public:
    virtual ~ILockScreenService() = default;
    // Whether the extension exists on this device.
    virtual bool isAvailable() = 0;
    // The calls below may throw; their callers guard them.
    virtual void initialize() = 0;
    // The service decides itself whether the opt-in shows again.
    virtual void showOptIn() = 0;
    virtual void showSettings() = 0;

    static std::shared_ptr<ILockScreenService> platformDefault();
};

}  // namespace wr
