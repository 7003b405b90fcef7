#pragma once
// Button actions as command objects, and the clicks that run them.
//
// A click is a touch that ends over the object it began on; ClickRouter turns
// a stage's touches into bubbling "click" events. Every click listener of the
// wrapper is added through addClickListener, which catches what the listener
// throws and logs it, so a failing command never ends the loop; the click
// then goes on to the next listeners and parents as if nothing had stopped it.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/EventDispatcher.hpp"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Stage;
}

namespace wr {

namespace ClickEventType {
inline constexpr const char* CLICK = "click";
}

// Adds a guarded "click" listener (see above).
rt::ListenerId addClickListener(rt::EventDispatcher& target, std::function<void(rt::Event&)> listener,
                                const void* owner = nullptr);
// Dispatches one bubbling click on `target`.
void dispatchClick(rt::DisplayObject& target);

class ClickRouter final {
public:
    explicit ClickRouter(rt::Stage& stage);
    ~ClickRouter();
    ClickRouter(const ClickRouter&) = delete;
    ClickRouter& operator=(const ClickRouter&) = delete;

private:
    rt::Stage* m_stage;
    rt::LifeToken m_stageLife;
    rt::ListenerId m_listener = 0;
};

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual std::string getLabel() const = 0;
    virtual void execute() = 0;
};

// A command made of a function and its arguments. The arguments are the very
// list given (shared, not copied): a change to it shows in later runs.
class InlineCommand final : public ICommand {
public:
    using Args = std::vector<std::any>;
    using Callback = std::function<void(const Args&)>;

    InlineCommand(std::string label, Callback fnCallback, std::shared_ptr<Args> args);
    InlineCommand(std::string label, Callback fnCallback, Args args = {});

    std::string getLabel() const override { return m_label; }
    // Calls the function with the list's elements, in order.
    void execute() override;

    const std::shared_ptr<Args>& args() const { return m_args; }

private:
    std::string m_label;
    Callback m_fnCallback;
    std::shared_ptr<Args> m_args;
};

// Binds a command to the clicks of an element of an editor-drawn screen. An
// element that already has a click listener (an earlier adapter's or the
// screen's own) keeps it and gets nothing. The binding lives on the element:
// the adapter object may be dropped without unbinding.
class StageButtonAdapter final {
public:
    StageButtonAdapter(rt::DisplayObjectContainer* button, std::shared_ptr<ICommand> command);

    // Both null when the adapter did not bind (or was disposed).
    rt::DisplayObjectContainer* button() const { return m_button; }
    const std::shared_ptr<ICommand>& cmd() const { return m_cmd; }

    // Removes the click listener, drops the command and takes the button out
    // of its parent (which destroys it); nothing for an adapter that did not bind.
    void dispose();

private:
    rt::DisplayObjectContainer* m_button = nullptr;
    rt::LifeToken m_buttonLife;
    std::shared_ptr<ICommand> m_cmd;
    rt::ListenerId m_listener = 0;
};

}  // namespace wr
