#include "hidden_objects/utils/Log.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Engine.hpp"
#include "runtime/Log.hpp"

namespace ho {

void log(const std::string& str) {
    if (Engine::inst && Engine::inst->gameInsideKTWrapper) {
        try {
            dararevir::DARareVIR::log(str);
            return;
        } catch (const std::exception&) {
            // The host is not ready yet: keep the line locally.
        }
    }
    rt::log(str);
}

}  // namespace ho
