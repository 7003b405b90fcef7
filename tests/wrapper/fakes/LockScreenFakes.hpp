#pragma once
// A recording lock-screen service: records each call in order and answers
// or fails as a test scripted.

#include "wrapper/platform/LockScreenService.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wr::fakes {

class RecordingLockScreen final : public ILockScreenService {
public:
    bool isAvailable() override { return available; }
    void initialize() override { call("initialize", failInit); }
    void showOptIn() override { call("showOptIn", failOptIn); }
    void showSettings() override { call("showSettings", false); }

    bool available = true;
    bool failInit = false;
    bool failOptIn = false;
    std::vector<std::string> calls;
    // Also told of every call (a shared journal), when set.
    std::function<void(const std::string&)> onCall;

private:
    void call(const std::string& name, bool fail) {
        calls.push_back(name);
        if (onCall) onCall("lockScreen." + name + "()");
        if (fail) throw std::runtime_error("the lock-screen extension failed");
    }
};

}  // namespace wr::fakes
