/*
 * Starts the game module when it reaches the stage, by a route that the parent's class name
 * decides. Outside the wrapper the Engine is created at once; inside it, creation waits for
 * CONTAINER_READY from the bridge. Both routes end in start().
 */
#include "hidden_objects/EngineWrapper.hpp"

#include "dararevir/DARareVIR.hpp"
#include "dararevir/KTGameEvent.hpp"
#include "hidden_objects/Engine.hpp"
#include "runtime/Stage.hpp"

namespace ho {

EngineWrapper::EngineWrapper() {
    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onAddedToStage();
    });
}

// The bridge listener captures this, so it has to go before the object does.
EngineWrapper::~EngineWrapper() { dararevir::DARareVIR::removeListenersOf(this); }

bool EngineWrapper::isInsideWrapper(const std::string& parentClassName) {
    return Engine::containsAfterStart(parentClassName, "ktgamewrapper");
}

void EngineWrapper::onAddedToStage() {
    if (m_handled) return;  // a host that re-adds the module does not start it twice
    m_handled = true;
    gameID = "air." + Engine::environment().applicationId;
    gameInsideKTWrapper = parent() && isInsideWrapper(parent()->qualifiedClassName());
    if (!gameInsideKTWrapper) {
        start();
        return;
    }
    using dararevir::DARareVIR;
    DARareVIR::create(stage(), gameID);
    DARareVIR::addEventListener(*this, dararevir::KTGameEvent::CONTAINER_READY, [this](rt::Event&) { start(); });
    // When the host is ready already, the start follows within this call.
    DARareVIR::gameReady();
}

void EngineWrapper::start() {
    // A repeated CONTAINER_READY would lead here again; a second Engine must not be added.
    if (m_engine) return;
    if (gameInsideKTWrapper) dararevir::DARareVIR::log("gameInsideKTWrapper gameID : " + gameID);
    m_engine = add(std::make_unique<Engine>());
}

}  // namespace ho
