/*
 * Builds a plain page from a title and a column of tappable buttons, and a separate Yes/No layer
 * for quitting. The page id picks a table of labels and actions, which the constructor lays out
 * from top to bottom before it adds Back. An action either sends a bubbling event from Root's
 * current screen or asks Root to load another page. Root is looked up when the tap comes, so the
 * page can be built, and even tapped, while no Root exists.
 */
#include "hidden_objects/screens/StubPage.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/Tap.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

namespace ho {

namespace {
// What each stub page offers, so every road of the screen flow can be walked.
struct Way {
    const char* label;
    std::function<void()> go;
};

std::vector<Way> waysFor(const std::string& id) {
    // The type and data are copied into the returned closure, because it runs long after this
    // function has ended. The event starts at Root's current screen, whatever page the button sits
    // on.
    auto bubble = [](const char* type, std::any data = {}) {
        return [type, data] {
            if (Root::inst && Root::inst->currentScreen)
                Root::inst->currentScreen->dispatchEventWith(type, true, data);
        };
    };
    auto page = [](const char* pageId) {
        return [pageId] {
            if (Root::inst) Root::inst->loadPageByID(pageId);
        };
    };
    if (id == "mainMenu")
        return {{"Play", bubble("playGame", false)},
                {"Training", bubble("playGame", true)},
                {"Gallery", page("gallery")},
                {"Daily reward", page("slots")},
                {"Credits", page("credits")}};
    // The explicit std::string matters: std::any keeps the exact type, so a bare literal would be
    // stored as const char* and a cast to std::string would fail.
    if (id == "difficulty")
        return {{"Easy", bubble("difficultySelected", std::string("easy"))},
                {"Normal", bubble("difficultySelected", std::string("normal"))},
                {"Hard", bubble("difficultySelected", std::string("hard"))}};
    if (id == "playMode")
        return {{"Pictures", bubble("gamePlayModeSelected", std::string("normal"))},
                {"Silhouettes", bubble("gamePlayModeSelected", std::string("silhouette"))},
                {"Words", bubble("gamePlayModeSelected", std::string("text"))},
                {"Random", bubble("gamePlayModeSelected", std::string("random"))}};
    // The payload is a zero-based int, so "Level 1" sends 0.
    if (id == "levels") return {{"Level 1", bubble("gameLevelSelected", 0)}, {"Level 2", bubble("gameLevelSelected", 1)}};
    if (id == "game")
        return {{"Next level", bubble("nextLevel")},
                {"Retry", bubble("gameRestart")},
                {"Levels", bubble("levels")},
                {"Main menu", bubble("mainMenu")}};
    // An id without a table gets no ways, which leaves the page with just its title and Back.
    return {};
}
}  // namespace

StubPage::StubPage(std::string id) : m_id(std::move(id)) {
    const float w = Engine::inst ? static_cast<float>(Engine::inst->wid) : 480.0f;
    const float s = static_cast<float>(Engine::SCALE);
    auto title = std::make_unique<rt::TextField>(w, 60 * s, "Page: " + m_id, rt::Fonts::path(rt::Fonts::CORBEL, true),
                                                 28 * s, 0xFFFFFF);
    title->setY(40 * s);
    addChild(std::move(title));
    // Buttons are 56 units high and start 70 apart, leaving gaps of 14. With five ways, y ends at
    // 140 + 5 * 70 = 490 and Back sits at 510, all times s.
    float y = 140 * s;
    for (auto& way : waysFor(m_id)) {
        addButton(way.label, y, way.go);
        y += 70 * s;
    }
    addButton("Back", y + 20 * s, [] {
        if (Root::inst) Root::inst->navigateBack();
    });
}

void StubPage::addButton(const std::string& label, float y, std::function<void()> onTap) {
    const float w = Engine::inst ? static_cast<float>(Engine::inst->wid) : 480.0f;
    const float s = static_cast<float>(Engine::SCALE);
    auto button = std::make_unique<rt::Sprite>();
    button->setName(label);
    auto bg = std::make_unique<rt::Quad>(w * 0.6f, 56 * s, 0x990077);
    bg->setAlpha(0.89f);
    button->addChild(std::move(bg));
    auto text =
        std::make_unique<rt::TextField>(w * 0.6f, 56 * s, label, rt::Fonts::path(rt::Fonts::CORBEL, true), 24 * s, 0xFFFFFF);
    // The text covers the whole background, so it must let touches through to the quad behind it.
    text->setTouchable(false);
    button->addChild(std::move(text));
    button->setPosition(w * 0.2f, y);
    // The qualification is needed because the parameter onTap hides the function of the same name.
    ho::onTap(*button, std::move(onTap));
    addChild(std::move(button));
}

}  // namespace ho

namespace ho {

std::unique_ptr<rt::DisplayObject> makeStubQuitConfirmation(std::function<void()> onConfirm) {
    const float w = Engine::inst ? static_cast<float>(Engine::inst->wid) : 480.0f;
    const float h = Engine::inst ? static_cast<float>(Engine::inst->hei) : 800.0f;
    const float s = static_cast<float>(Engine::SCALE);
    auto layer = std::make_unique<rt::Sprite>();
    // The closures below need a pointer that stays usable after the unique_ptr has been moved to
    // the caller.
    rt::Sprite* self = layer.get();
    auto veil = std::make_unique<rt::Quad>(w, h, 0x000000);
    veil->setAlpha(0.7f);
    layer->addChild(std::move(veil));
    auto text = std::make_unique<rt::TextField>(w, 80 * s, "Quit?", rt::Fonts::path(rt::Fonts::CORBEL, true), 36 * s,
                                                0xFFFFFF);
    text->setY(h * 0.3f);
    layer->addChild(std::move(text));
    auto close = [self] {
        if (self->parent()) self->removeFromParent();
    };
    auto button = [&](const char* label, float x, std::function<void()> fn) {
        auto b = std::make_unique<rt::Sprite>();
        b->setName(label);
        b->addChild(std::make_unique<rt::Quad>(w * 0.3f, 56 * s, 0x990077));
        auto t = std::make_unique<rt::TextField>(w * 0.3f, 56 * s, label, rt::Fonts::path(rt::Fonts::CORBEL, true),
                                                 24 * s, 0xFFFFFF);
        t->setTouchable(false);
        b->addChild(std::move(t));
        b->setPosition(x, h * 0.45f);
        onTap(*b, std::move(fn));
        self->addChild(std::move(b));
    };
    // Yes leaves the layer where it is; taking it down is up to onConfirm.
    button("Yes", w * 0.15f, [onConfirm] {
        if (onConfirm) onConfirm();
    });
    button("No", w * 0.55f, close);
    // The hook is taken on creation, before the caller has added the layer, and is given back when
    // the layer leaves the stage.
    if (Root::inst) Root::inst->onBackButtonPressed = [] {};
    layer->addEventListener(rt::EventType::REMOVED_FROM_STAGE, [self](rt::Event& e) {
        if (e.target() == self && Root::inst) Root::inst->onBackButtonPressed = nullptr;
    });
    return layer;
}

}  // namespace ho
