/*
 * Turns a finished touch into a command run: ClickRouter hit-tests the release point and
 * dispatches a bubbling click on the object where the touch began, and a guarded listener executes
 * the command that StageButtonAdapter bound there. Life tokens tell the router and the adapter
 * whether the stage or button they point to still exists.
 */
#include "wrapper/shell/Commands.hpp"

#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TouchEvent.hpp"

#include <exception>

namespace wr {

rt::ListenerId addClickListener(rt::EventDispatcher& target, std::function<void(rt::Event&)> listener,
                                const void* owner) {
    return target.addEventListener(
        ClickEventType::CLICK,
        [listener = std::move(listener)](rt::Event& e) {
            try {
                listener(e);
            } catch (const std::exception& error) {
                rt::log(std::string("[wrapper] click handler failed: ") + error.what());
            } catch (...) {
                rt::log("[wrapper] click handler failed");
            }
        },
        0, owner);
}

void dispatchClick(rt::DisplayObject& target) {
    rt::Event click(ClickEventType::CLICK, true);
    target.dispatchEvent(click);
}

ClickRouter::ClickRouter(rt::Stage& stage) : m_stage(&stage), m_stageLife(stage.lifeToken()) {
    m_listener = stage.addEventListener(rt::EventType::TOUCH, [this](rt::Event& e) {
        auto* touchEvent = dynamic_cast<rt::TouchEvent*>(&e);
        if (!touchEvent) return;
        for (const rt::Touch& touch : touchEvent->touches()) {
            if (touch.phase() != rt::TouchPhase::Ended) continue;
            rt::DisplayObject* began = touch.target();
            if (!began) continue;
            // Released over the object it was pressed on (or inside it).
            rt::DisplayObject* over = m_stage->hitTest(touch.globalPosition());
            bool inside = false;
            // Walks up from the object that was hit, so a release over a label inside the pressed
            // button counts, while a release over the button's parent or a sibling does not.
            // Without a hit the loop is skipped and no click follows.
            for (rt::DisplayObject* o = over; o; o = o->parent()) {
                if (o == began) inside = true;
            }
            if (inside) dispatchClick(*began);
        }
    });
}

ClickRouter::~ClickRouter() {
    // The stage may be destroyed before the router; m_stage must not be touched then.
    if (!m_stageLife.expired()) m_stage->removeEventListener(m_listener);
}

// A null list is replaced by an empty one, so execute() can dereference m_args without a check.
InlineCommand::InlineCommand(std::string label, Callback fnCallback, std::shared_ptr<Args> args)
    : m_label(std::move(label)),
      m_fnCallback(std::move(fnCallback)),
      m_args(args ? std::move(args) : std::make_shared<Args>()) {}

InlineCommand::InlineCommand(std::string label, Callback fnCallback, Args args)
    : InlineCommand(std::move(label), std::move(fnCallback), std::make_shared<Args>(std::move(args))) {}

void InlineCommand::execute() {
    if (m_fnCallback) m_fnCallback(*m_args);
}

StageButtonAdapter::StageButtonAdapter(rt::DisplayObjectContainer* button, std::shared_ptr<ICommand> command) {
    if (!button || !command || button->hasEventListener(ClickEventType::CLICK)) return;
    m_button = button;
    m_buttonLife = button->lifeToken();
    m_cmd = std::move(command);
    // The listener holds the command itself, so the binding outlives this
    // adapter object.
    m_listener = addClickListener(*button, [command = m_cmd](rt::Event& e) {
        command->execute();
        // Only reached when the command did not throw: this click is done,
        // no other listener of the button and none of its parents hears it.
        e.stopImmediatePropagation();
    });
}

void StageButtonAdapter::dispose() {
    if (!m_button) return;
    rt::DisplayObjectContainer* button = m_button;
    // Cleared before the button is touched, so a second dispose() returns at once.
    m_button = nullptr;
    m_cmd.reset();
    // The button may already have been destroyed elsewhere; the saved pointer is then dangling and
    // neither call below may run.
    if (m_buttonLife.expired()) return;
    // Has to come before removeFromParent(), which can destroy the button.
    button->removeEventListener(m_listener);
    if (button->parent()) button->removeFromParent();
}

}  // namespace wr
