#pragma once
// A fake host for the bridge: a method table that records every direct call,
// a command callback that records every command, and the bridge's log lines.

#include "dararevir/DARareVIR.hpp"
#include "runtime/Log.hpp"
#include "support/RecordingHost.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bridge_test {

using dararevir::DARareVIR;
using dararevir::KTGameEvent;
using dararevir::List;
using dararevir::Value;

struct Command {
    std::string command;
    std::string gameId;
    List args;
};

using Call = test_support::HostCall;
using test_support::RecordingHost;

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override { DARareVIR::resetForTesting(); }
    void TearDown() override { DARareVIR::resetForTesting(); }

    DARareVIR& createBridge(const std::string& gameId = "air.test.game") {
        return DARareVIR::create(nullptr, gameId);
    }
    void hostReady() {
        DARareVIR::hostContainerReady([this](const std::string& c, const std::string& g, const List& a) {
            commands.push_back({c, g, a});
        });
    }
    // Created, host object set, both sides ready; the handshake's command
    // is cleared.
    DARareVIR& readyBridge() {
        DARareVIR& bridge = createBridge();
        DARareVIR::setWrapperAPI(host);
        DARareVIR::gameReady();
        hostReady();
        commands.clear();
        return bridge;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<Command> commands;
    std::vector<std::string> logLines;
    rt::ScopedLogSink sink{[this](const std::string& line) { logLines.push_back(line); }};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

// The message of the exception `fn` throws, or "" when it throws none.
template <class Fn>
std::string thrownMessage(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace bridge_test
