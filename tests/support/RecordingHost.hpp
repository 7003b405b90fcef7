#pragma once
// The host object every suite fakes the host with: a method table whose
// methods record their arguments and answer what they were told to.

#include "dararevir/Protocol.hpp"

#include <string>
#include <vector>

namespace test_support {

struct HostCall {
    std::string method;
    dararevir::List args;
};

class RecordingHost final : public dararevir::MethodTable {
public:
    // Defines `method` so that it records its arguments and answers `result`.
    void answer(const std::string& method, dararevir::Value result = {}) {
        define(method, [this, method, result](const dararevir::List& args) {
            calls.push_back({method, args});
            return result;
        });
    }
    // The arguments of every call of `method`, in order.
    std::vector<dararevir::List> callsTo(const std::string& method) const {
        std::vector<dararevir::List> found;
        for (const HostCall& c : calls)
            if (c.method == method) found.push_back(c.args);
        return found;
    }
    int count(const std::string& method) const { return static_cast<int>(callsTo(method).size()); }

    std::vector<HostCall> calls;
};

}  // namespace test_support
