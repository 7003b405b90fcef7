/*
 * Formats each log call and writes it to standard error; debug and error calls share one writer
 * and differ only in the word before the tag.
 */
#include "wrapper/platform/DeviceLog.hpp"

#include <cstdio>

namespace wr {
namespace {

class StderrDeviceLog final : public IDeviceLog {
public:
    void logDebug(const std::string& tag, const std::string& message) override { write("", tag, message); }
    void logError(const std::string& tag, const std::string& message) override { write("error ", tag, message); }

private:
    // The level carries its own trailing space: "error " with tag "net" and message "up" gives
    // "[device] error net: up".
    static void write(const char* level, const std::string& tag, const std::string& message) {
        std::fprintf(stderr, "[device] %s%s: %s\n", level, tag.c_str(), message.c_str());
        std::fflush(stderr);
    }
};

}  // namespace

std::shared_ptr<IDeviceLog> IDeviceLog::platformDefault() { return std::make_shared<StderrDeviceLog>(); }

}  // namespace wr
