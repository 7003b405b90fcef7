#pragma once
// The device log: the platform's own log of the device, apart from the
// wrapper's on-screen debug text. On a phone this is the system log; on
// this platform the default writes each line to the process's standard
// error as "[device] TAG: message" (directly, not through rt::log, so that
// routing the runtime log into the debug text can never loop back here).

#include "wrapper/platform/Role.hpp"

#include <memory>
#include <string>

namespace wr {

class IDeviceLog {
public:
    virtual ~IDeviceLog() = default;
    virtual void logDebug(const std::string& tag, const std::string& message) = 0;
    virtual void logError(const std::string& tag, const std::string& message) = 0;

    static std::shared_ptr<IDeviceLog> platformDefault();
};

inline IDeviceLog& deviceLog() { return Role<IDeviceLog>::get(); }

}  // namespace wr
