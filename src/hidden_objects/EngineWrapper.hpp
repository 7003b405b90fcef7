#pragma once
// The module's entry object: finds out which host it runs in and, inside the
// wrapper, completes the bridge handshake before it creates the Engine.

#include "runtime/DisplayObjectContainer.hpp"

#include <string>

namespace ho {

class Engine;

class EngineWrapper final : public rt::Sprite {
public:
    EngineWrapper();
    ~EngineWrapper() override;
    std::string qualifiedClassName() const override { return "hidden_objects::EngineWrapper"; }

    // The host test on the parent's fully qualified class name.
    static bool isInsideWrapper(const std::string& parentClassName);

    std::string gameID;
    bool gameInsideKTWrapper = false;
    Engine* engine() const { return m_engine; }

private:
    void onAddedToStage();
    void start();

    Engine* m_engine = nullptr;
    bool m_handled = false;
};

}  // namespace ho
