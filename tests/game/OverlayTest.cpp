// The modal windows: the shared base (fades, back-key hook, banner advert,
// clean-up), the pause, help, story, bonus, coins-status and quit windows,
// the coin unlock window and the result overlay. Every test runs a started
// game and taps the way the player does, through the mouse.

#include "GameHarness.hpp"

#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"
#include "hidden_objects/overlays/RegisterOverlays.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

using dararevir::DARareVIR;
using dararevir::List;
using dararevir::Value;
using SoundCall = NullSoundBackend::Call;

// A host that records its direct calls and answers what it was told to.
class RecordingHost final : public dararevir::MethodTable {
public:
    struct Call {
        std::string method;
        List args;
    };
    // Registers a method that logs its arguments and returns a fixed result. A name that was not
    // answered is missing from the host, which is how a test plays a host without the video
    // service.
    void answer(const std::string& method, Value result = {}) {
        define(method, [this, method, result](const List& args) {
            calls.push_back({method, args});
            return result;
        });
    }
    int count(const std::string& method) const {
        int n = 0;
        for (const Call& c : calls) n += c.method == method;
        return n;
    }
    std::vector<Call> calls;
};

struct Command {
    std::string command;
    List args;
};

// Searches depth first, a parent before its children and siblings in display order, so front() is
// the lowest match and lists of positions can be compared as a whole. The pointers are borrowed
// and go stale when their objects are removed.
template <class T>
std::vector<T*> descendants(const rt::DisplayObjectContainer& root) {
    std::vector<T*> found;
    for (const auto& child : root.children()) {
        if (auto* t = dynamic_cast<T*>(child.get())) found.push_back(t);
        // Looks inside matches too, so a T nested in another T is found.
        if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(child.get())) {
            auto more = descendants<T>(*c);
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}

// Every text shown by the overlay itself (button labels are read from the
// buttons).
std::vector<std::string> textsOf(const rt::DisplayObjectContainer& root) {
    std::vector<std::string> texts;
    for (const auto& child : root.children()) {
        // Leaves out the button together with everything below it, or its caption would mix with
        // the window's own texts.
        if (dynamic_cast<const ButtonBase*>(child.get())) continue;
        if (auto* l = dynamic_cast<const Label*>(child.get())) texts.push_back(l->text());
        if (auto* t = dynamic_cast<const rt::TextField*>(child.get())) texts.push_back(t->text());
        if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(child.get())) {
            auto more = textsOf(*c);
            texts.insert(texts.end(), more.begin(), more.end());
        }
    }
    return texts;
}

std::vector<std::string> buttonLabels(const rt::DisplayObjectContainer& root) {
    std::vector<std::string> labels;
    for (MenuButton* b : descendants<MenuButton>(root)) labels.push_back(b->label());
    return labels;
}

MenuButton* buttonLabelled(const rt::DisplayObjectContainer& root, const std::string& label) {
    // A caption may end in two spaces ("QUIT  ") or have none, as "Music:ON" after a tap, so both
    // forms match. The caller gets null when no button fits.
    for (MenuButton* b : descendants<MenuButton>(root))
        if (b->label() == label || b->label() == label + "  ") return b;
    return nullptr;
}

// Whether `object` is shown somewhere under `root`; compares addresses only,
// so it is safe with an object that has been destroyed.
bool shows(const rt::DisplayObjectContainer& root, const void* object) {
    for (const auto& child : root.children()) {
        if (child.get() == object) return true;
        if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(child.get()))
            if (shows(*c, object)) return true;
    }
    return false;
}

// Looks at direct children only, unlike descendants(): a window nested in another one is not
// counted.
template <class T>
int countChildren(const rt::DisplayObjectContainer& c) {
    int n = 0;
    for (const auto& child : c.children()) n += dynamic_cast<const T*>(child.get()) != nullptr;
    return n;
}

// Starts a standalone game for each test, with sounds recorded instead of played, and offers
// helpers to open windows, tap them and run the clock. Shared textures, button skins and the
// advert counter are static and outlive a game, so they are reset before and after each test. The
// raw pointers are borrowed from the game and the sound manager.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        MenuButton::disposeSharedSkins();
        Overlay::disposeSharedWindowTexture();
        GameOverOverlay::AD_COUNTER = 0;
        game = std::make_unique<test::GameHarness>();
        SoundManager::resetForTests();
        auto player = std::make_unique<NullSoundBackend>();
        // Taken before the move below, after which the sound manager owns the recorder and
        // `player` is empty.
        sounds = player.get();
        SoundManager::install(std::move(player), [](const std::string& name) { return "/sounds/" + name + ".ogg"; });
        registerOverlays();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; }));
        root = Root::inst;
        storage = root->storage;
        // The pause and unlock windows refuse to close inside the authoring tool. Clearing the
        // flag here means a test that sets it does not affect the next one.
        Engine::inst->gameInsideConfigurator = false;
        // Drops what the start-up played, so that the counts begin with the test.
        sounds->clearCalls();
    }

    void TearDown() override {
        // The order matters: windows leave the stage first, then the garbage and the shared
        // textures are released, and the game goes last. SDL destroys a renderer's textures
        // together with the renderer, so textures disposed of after the game would already be
        // dead.
        game->app->stage().removeChildren();
        Garbage::empty();
        Overlay::disposeSharedWindowTexture();
        MenuButton::disposeSharedSkins();
        game.reset();
        Root::quitConfirmationFactory = nullptr;
        GameOverOverlay::AD_COUNTER = 0;
    }

    // ---- the host ---------------------------------------------------------
    void enterWrapper() {
        // Makes the running game believe it sits inside a host. Two channels are recorded apart:
        // direct calls such as reportGameState end up in host->calls, container commands such as
        // ktShowAd in `commands`. isRewardedVideoAvailable is not answered here, so a test that
        // wants videos must add it before it opens the result.
        DARareVIR::create(&game->app->stage(), "air.test.overlays");
        host->answer("reportGameState");
        host->answer("showAdvertisement");
        host->answer("requestRewardedVideo");
        DARareVIR::setWrapperAPI(host);
        DARareVIR::gameReady();
        DARareVIR::hostContainerReady([this](const std::string& c, const std::string&, const List& a) {
            commands.push_back({c, a});
        });
        // Whatever arrived during the handshake is dropped, so counts start at zero.
        commands.clear();
        // The engine and the root each hold this flag, so both have to be set.
        Engine::inst->gameInsideKTWrapper = true;
        root->gameInsideKTWrapper = true;
    }
    std::vector<Command> commandsNamed(const std::string& name) const {
        std::vector<Command> found;
        for (const Command& c : commands)
            if (c.command == name) found.push_back(c);
        return found;
    }
    std::vector<List> hostCalls(const std::string& method) const {
        std::vector<List> found;
        for (const auto& c : host->calls)
            if (c.method == method) found.push_back(c.args);
        return found;
    }

    // ---- opening and tapping ---------------------------------------------
    template <class T, class... Args>
    T* open(Args&&... args) {
        // The display tree takes ownership. The returned pointer is borrowed and dies with the
        // window; after a removal only its address may be used, as shows() does.
        return root->add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    template <class T, class... Args>
    T* openOn(rt::DisplayObjectContainer& parent, Args&&... args) {
        return parent.add(std::make_unique<T>(std::forward<Args>(args)...));
    }

    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        e.button.clicks = 1;
        e.common.timestamp = m_time += 400;  // far apart: never a double tap
        game->app->handleEvent(e);
    }
    void tapAt(float x, float y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    void tap(const rt::DisplayObject* o) {
        // A failed ASSERT leaves only this helper: the test is marked as failed but runs on after
        // the call.
        ASSERT_NE(o, nullptr);
        const rt::Rectangle r = o->getBounds(nullptr);
        tapAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    void tapButton(const rt::DisplayObjectContainer& overlay, const std::string& label) {
        MenuButton* b = buttonLabelled(overlay, label);
        ASSERT_NE(b, nullptr) << label;
        tap(b);
    }
    static IconButton* closeGlyph(const rt::DisplayObjectContainer& overlay) {
        return dynamic_cast<IconButton*>(overlay.getChildByName("close_glyph"));
    }
    // Runs the display clock for `seconds` in one step.
    void advance(double seconds) { game->app->advance(seconds * 1000.0); }
    // Long enough for any fade to end.
    void settle() { game->frames(70); }

    int played(const std::string& sound) const {
        // The path must have the form that the resolver passed to install() in SetUp builds,
        // otherwise nothing is counted.
        int n = 0;
        for (const SoundCall& c : sounds->callsOf(SoundCall::Kind::Play)) n += c.path == "/sounds/" + sound + ".ogg";
        return n;
    }

    // The best score stored for a level, read from the save file.
    int storedBest(int level) const {
        std::ifstream in(game->saveDir() / (std::string(Root::GAME_ID) + ".json"));
        // With exceptions off, a missing or broken file parses to a discarded value. That is no
        // object, so it gives -1 just like a level without an entry.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        const std::string key = "level" + std::to_string(level);
        return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<int>() : -1;
    }

    // Puts the game in the coin economy with `coins` and the first five
    // levels open.
    void coinEconomy(int coins, int levelsOpen = 4) {
        // `levelsOpen` is the highest open index, counted from 0: with 4, five levels are open and
        // index 5, shown to the player as level 6, is the next on offer. The numbers go into
        // Root's statics and into the store, because tests read both after a purchase.
        root->useCoins = true;
        Root::LEVELS_PLAYED = Root::NUM_LEVELS_UNLOCKED = levelsOpen;
        storage->cacheLevelsPlayed(levelsOpen);
        storage->cacheLevelsUnlocked(levelsOpen);
        Root::setNumTokens(coins);
    }

    std::unique_ptr<test::GameHarness> game;
    NullSoundBackend* sounds = nullptr;
    Root* root = nullptr;
    LocalStorage* storage = nullptr;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<Command> commands;
    Uint32 m_time = 1000;
};

// A window as wide as the slot machine's: the only overlay that asks for
// the wider shared window.
class WideOverlay final : public Overlay {
public:
    WideOverlay() {
        m_menuY = 100;
        m_menuHeight = 300;
        // The window is built to the height set just above, so both fields must have their values
        // before this call.
        createBG(true);
    }
};

// ================================================================ the base

struct FadeCase {
    const char* name;
    double seconds;
    // Called inside the loop and not while the table is built, so a window's fade starts right
    // before its own checks.
    std::function<Overlay*()> make;
};

TEST_F(OverlayTest, FadesInWithTheirOwnTimeAndQuinticEaseOut) {
    const std::vector<FadeCase> cases = {
        {"coins status", 0.7, [this] { return open<TokensOverlay>(); }},
        {"pause menu", 0.7, [this] { return open<InGameMenuOverlay>(nullptr, nullptr); }},
        {"help", 0.7, [this] { return open<HelpOverlay>(rt::Rectangle{0, 660, 480, 140}); }},
        {"unlock", 0.7, [this] { return open<TokensUnlock>(); }},
        {"quit", 0.9, [this] { return open<QuitConfirmationOverlay>(nullptr); }},
        {"bonus", 0.9, [this] { return open<BonusModeOverlay>(nullptr); }},
        {"result", 0.9, [this] { return open<GameOverOverlay>(nullptr, nullptr, 100, true, 0); }},
    };
    for (const FadeCase& c : cases) {
        Overlay* o = c.make();
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_FLOAT_EQ(o->alpha(), 0) << c.name;
        // Half-way a quintic ease-out stands at 1 - 0.5^5.
        advance(c.seconds / 2);
        // 1 - 0.5^5 = 0.96875. A linear fade would stand at 0.5 and a cubic one at 0.875, both far
        // outside the tolerance of 0.002.
        EXPECT_NEAR(o->alpha(), 1 - std::pow(0.5, 5), 2e-3) << c.name;
        advance(c.seconds / 2);
        EXPECT_FLOAT_EQ(o->alpha(), 1) << c.name;
        root->removeChild(o);
    }
}

TEST_F(OverlayTest, ClosingFadesOutOverPointSevenSecondsThenRemoves) {
    TokensOverlay* coins = open<TokensOverlay>();
    settle();
    tap(closeGlyph(*coins));
    advance(0.35);
    ASSERT_TRUE(shows(*root, coins));
    // The same curve run downwards leaves 1 - 0.96875 = 0.03125: hardly visible half-way, yet
    // still attached.
    EXPECT_NEAR(coins->alpha(), std::pow(0.5, 5), 2e-3);
    // 0.35 + 0.36 = 0.71 s, just past the end of the fade.
    advance(0.36);
    EXPECT_FALSE(shows(*root, coins));
}

TEST_F(OverlayTest, NewestOverlayTakesTheBackKeyAndAnyRemovalClearsIt) {
    TokensOverlay* first = open<TokensOverlay>();
    EXPECT_TRUE(first->holdsBackHook());
    // All windows share the one hook in root->onBackButtonPressed. Opening a window overwrites it,
    // and the window before it is not remembered.
    TokensOverlay* second = open<TokensOverlay>();
    EXPECT_FALSE(first->holdsBackHook());
    EXPECT_TRUE(second->holdsBackHook());

    // The earlier window goes: nobody answers the back key any more, not
    // even the later window that still shows.
    root->removeChild(first);
    EXPECT_FALSE(root->onBackButtonPressed);
    EXPECT_FALSE(second->holdsBackHook());
    // Without a hook Back falls through to the page, so it must not close the window that still
    // shows.
    root->navigateBack();
    settle();
    EXPECT_TRUE(shows(*root, second)) << "Back had its page meaning";
}

TEST_F(OverlayTest, NestedWindowClosedByBackLeavesTheResultWithoutTheHook) {
    coinEconomy(0);
    // The coin economy is on and the coins hint not yet seen, so the result opens the coins status
    // over itself. That window comes later and therefore takes the hook.
    GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 300, true, 0);
    auto nested = descendants<TokensOverlay>(*result);
    ASSERT_EQ(nested.size(), 1u) << "the coins status opens over the first coin result";
    EXPECT_TRUE(nested[0]->holdsBackHook());

    root->navigateBack();  // the coins status closes on Back
    settle();
    EXPECT_EQ(descendants<TokensOverlay>(*result).size(), 0u);
    EXPECT_TRUE(shows(*root, result));
    // The hook is emptied, not handed back to the result below.
    EXPECT_FALSE(root->onBackButtonPressed);
}

TEST_F(OverlayTest, BackDoesNothingWhileAnOverlayWithoutCloseHoldsTheHook) {
    ASSERT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    root->navigateBack();  // the main menu asks before quitting
    ASSERT_EQ(countChildren<QuitConfirmationOverlay>(*root), 1);
    // The confirmation holds the hook without an action for it. Both presses end there; if they
    // reached the page, each would open another window.
    root->navigateBack();
    root->navigateBack();
    settle();
    EXPECT_EQ(countChildren<QuitConfirmationOverlay>(*root), 1) << "no second confirmation, the first stays";
}

TEST_F(OverlayTest, LeavingWithItsPageCleansUpWithoutClosing) {
    enterWrapper();
    int resumed = 0;
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    ASSERT_NE(page, nullptr);
    InGameMenuOverlay* menu = openOn<InGameMenuOverlay>(*page, nullptr, [&] { ++resumed; });
    // The token reports the destruction without touching the object. `menu` itself may not be used
    // once the page has been replaced.
    rt::LifeToken life = menu->lifeToken();
    ASSERT_EQ(commandsNamed("ktShowAd").size(), 1u);

    // The menu hangs on the page and not on the root, so the page change takes it away without any
    // tap or fade.
    root->loadPageByID(PageId::LEVELS);  // the page is replaced; the menu goes with it
    settle();
    EXPECT_TRUE(life.expired());
    EXPECT_FALSE(root->onBackButtonPressed);
    EXPECT_EQ(commandsNamed("ktRemoveAd").size(), 1u) << "the banner goes with the window";
    EXPECT_EQ(resumed, 0) << "cleaned up, not closed";
}

TEST_F(OverlayTest, BannerIsRemovedOnceInsideTheHostAndNeverOutside) {
    // Outside the host nothing is sent, and the window still counts it done.
    InGameMenuOverlay* plain = open<InGameMenuOverlay>(nullptr, nullptr);
    root->removeChild(plain);
    EXPECT_TRUE(commands.empty());

    enterWrapper();
    // The callback captures `menu` by reference and reads it only after the fade, when the
    // assignment on this line is long done.
    InGameMenuOverlay* menu = open<InGameMenuOverlay>(nullptr, [&] { root->removeChild(menu); });
    ASSERT_EQ(commandsNamed("ktShowAd").size(), 1u);
    const List at = commandsNamed("ktShowAd")[0].args;
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].asNumber(), 150);
    EXPECT_EQ(at[1].asNumber(), 200);
    settle();
    tapButton(*menu, InGameMenuOverlay::RESUME_LABEL);  // removes the banner at once ...
    EXPECT_TRUE(menu->adRemoved());
    settle();  // ... and the clean-up after the fade does not send it again
    EXPECT_EQ(commandsNamed("ktRemoveAd").size(), 1u);
}

TEST_F(OverlayTest, WindowTextureIsDrawnOnceAndStretchedToEachWindow) {
    // The wide window has to come first, since the first window of the run draws the shared
    // texture; SetUp has dropped any earlier one. 90 % of 480 is 432, and 80 % of 800 is 640.
    WideOverlay* wide = open<WideOverlay>();
    const rt::TexturePtr shared = Overlay::sharedWindowTexture();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->width(), 432) << "90 % of the screen, drawn by the first window of the run";
    EXPECT_EQ(shared->height(), 640);
    EXPECT_FLOAT_EQ(wide->bgSprite()->width(), 432);

    TokensOverlay* coins = open<TokensOverlay>();
    EXPECT_EQ(Overlay::sharedWindowTexture(), shared);
    auto images = descendants<rt::Image>(*coins->bgSprite());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->texture(), shared);
    // The 432 pixels are scaled down to 480 x 0.8 = 384. The left edge at (480 - 384) / 2 = 48
    // centres the window.
    EXPECT_FLOAT_EQ(coins->bgSprite()->width(), 384) << "narrowed to 80 %";
    EXPECT_FLOAT_EQ(coins->bgSprite()->height(), coins->menuHeight());
    EXPECT_FLOAT_EQ(coins->bgSprite()->x(), 48);
    EXPECT_FALSE(coins->bgSprite()->touchable());

    root->removeChild(coins);
    EXPECT_EQ(Overlay::sharedWindowTexture(), shared) << "clean-up never disposes the shared window";
}

TEST_F(OverlayTest, VeilCatchesTouchesMeantForThePageBelow) {
    int below = 0;
    auto catcher = std::make_unique<rt::Quad>(480.f, 800.f, 0x123456);
    root->add(std::move(catcher))->addEventListener(rt::EventType::TOUCH, [&](rt::Event&) { ++below; });
    open<QuitConfirmationOverlay>(nullptr);
    // The point lies inside the 480 x 800 catcher, which was added first and so lies below the
    // window. Only the veil can stop this tap.
    tapAt(240, 100);
    EXPECT_EQ(below, 0);
}

// ================================================================ pause menu

TEST_F(OverlayTest, PauseMenuSwitchesReadTheirStateAndSaveItsOpposite) {
    // The two switches start in opposite states, so a caption that read the wrong setting would
    // show.
    root->toggleMusic(false);
    root->toggleSoundFX(true);
    InGameMenuOverlay* menu = open<InGameMenuOverlay>(nullptr, nullptr);
    EXPECT_EQ(textsOf(*menu), std::vector<std::string>{"GAME PAUSED"});
    EXPECT_EQ(buttonLabels(*menu),
              (std::vector<std::string>{"Music:OFF  ", "Sounds:ON  ", "End Game  ", "Resume Game  "}));
    settle();

    tap(menu->button(0));
    // One tap has to change three things together: the caption, the running sound manager and the
    // stored setting.
    EXPECT_EQ(menu->button(0)->label(), "Music:ON");
    EXPECT_TRUE(SoundManager::getInstance().MUSIC_ON);
    EXPECT_TRUE(storage->musicOn);
    tap(menu->button(1));
    EXPECT_EQ(menu->button(1)->label(), "Sounds:OFF");
    EXPECT_FALSE(storage->soundOn);
}

TEST_F(OverlayTest, PauseMenuLaysItsColumnOutUnderTheTitle) {
    InGameMenuOverlay* menu = open<InGameMenuOverlay>(nullptr, nullptr);
    // menuHeight 400: gap 4, height int((400 - 20) / 4) = 95, inset int(384 x 0.05) = 19.
    const float ys[] = {364, 463, 562, 661};
    // A row starts one height and one gap below the last: 364 + 95 + 4 = 463, and so on to 661.
    // The left edge is 48 + 19 = 67 and the width 384 - 2 x 19 = 346.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(menu->button(i)->y(), ys[i]) << i;
        EXPECT_FLOAT_EQ(menu->button(i)->x(), 67) << i;
        EXPECT_EQ(menu->button(i)->hei, 95);
        EXPECT_EQ(menu->button(i)->wid, 346);
    }
    EXPECT_FLOAT_EQ(closeGlyph(*menu)->x(), 427);  // int(480 - 1.25 x 42)
    EXPECT_FLOAT_EQ(closeGlyph(*menu)->y(), 10);
}

TEST_F(OverlayTest, ResumeDisablesTheButtonsAtOnceAndResumesAfterTheFade) {
    int ended = 0, resumed = 0;
    InGameMenuOverlay* menu = open<InGameMenuOverlay>([&] { ++ended; }, [&] { ++resumed; });
    settle();
    tapButton(*menu, InGameMenuOverlay::RESUME_LABEL);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(menu->button(i)->isListening()) << i;
    // This stop lies inside the 0.7 s fade; the 0.41 s further down bring the sum to 0.71 s, just
    // past its end. The two taps in between aim at controls that are still on the stage but no
    // longer answer.
    advance(0.3);
    tapButton(*menu, InGameMenuOverlay::END_GAME_LABEL);
    tap(closeGlyph(*menu));
    EXPECT_EQ(ended, 0) << "End Game during the fade-out does nothing";
    EXPECT_EQ(resumed, 0) << "only once the fade has ended";
    advance(0.41);
    EXPECT_EQ(resumed, 1);
    // The menu is transparent but still attached, which is why it can be read here. Taking it away
    // is left to the resume callback.
    EXPECT_FLOAT_EQ(menu->alpha(), 0);
    settle();
    EXPECT_EQ(resumed, 1);
    root->navigateBack();
    EXPECT_EQ(resumed, 1) << "Back never resumes";
}

TEST_F(OverlayTest, AuthoringToolKeepsThePauseMenuUp) {
    Engine::inst->gameInsideConfigurator = true;
    int ended = 0, resumed = 0;
    InGameMenuOverlay* menu = open<InGameMenuOverlay>([&] { ++ended; }, [&] { ++resumed; });
    settle();
    tapButton(*menu, InGameMenuOverlay::END_GAME_LABEL);
    tapButton(*menu, InGameMenuOverlay::RESUME_LABEL);
    // Time enough for a fade to end, so an alpha of 1 below means that none was started.
    settle();
    EXPECT_EQ(ended + resumed, 0);
    EXPECT_FLOAT_EQ(menu->alpha(), 1);
}

// ================================================================ help

TEST_F(OverlayTest, HelpShowsItsTextsAndMarksAtThePanel) {
    HelpOverlay* help = open<HelpOverlay>(rt::Rectangle{0, 660, 480, 140});
    const auto texts = textsOf(*help);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Game Help"));
    EXPECT_TRUE(has("pinch to zoom the image"));
    EXPECT_TRUE(has("Tap the items to enlarge them"));
    // The three marks: hand at 660 + 0.3 x 38, chevron at 660 - 38 / 3, square at 660 - 72.
    std::vector<float> markYs;
    // The marks are told apart from the other texts by their glyphs and come in display order.
    for (rt::TextField* f : descendants<rt::TextField>(*help))
        if (f->text() == utf8(HelpOverlay::HAND_GLYPH) || f->text() == utf8(HelpOverlay::CHEVRON_GLYPH) ||
            f->text() == utf8(HelpOverlay::SQUARE_GLYPH))
            markYs.push_back(f->y());
    // Positions are cut to whole pixels: 660 + 11.4 = 671.4 gives 671, and 660 - 12.67 = 647.33
    // gives 647.
    EXPECT_EQ(markYs, (std::vector<float>{671, 647, 588}));
}

TEST_F(OverlayTest, ClosedHelpEmptiesItselfOnceAndGivesTheBackKeyBack) {
    // If the hint were already marked as seen, the check after closing would prove nothing.
    ASSERT_FALSE(storage->pinchHintSeen);
    HelpOverlay* help = open<HelpOverlay>(rt::Rectangle{0, 660, 480, 140});
    settle();
    root->navigateBack();
    settle();
    EXPECT_TRUE(shows(*root, help)) << "Back does nothing to the help";
    // The help ignores Back but still takes it, so the main menu's quit question does not come up
    // either.
    EXPECT_EQ(countChildren<QuitConfirmationOverlay>(*root), 0);

    tap(closeGlyph(*help));
    settle();
    EXPECT_TRUE(shows(*root, help)) << "the emptied help stays attached";
    // The object stays in the tree, but without children it has nothing left to draw or to touch.
    EXPECT_EQ(help->numChildren(), 0);
    EXPECT_TRUE(storage->pinchHintSeen);
    EXPECT_FALSE(root->onBackButtonPressed);

    // Back has its page meaning again at once.
    root->navigateBack();
    EXPECT_EQ(countChildren<QuitConfirmationOverlay>(*root), 1);
    // Removing the emptied help later clears the hook, as any removal does,
    // and cleans nothing up a second time.
    root->removeChild(help);
    // The hook cleared here belonged to the quit confirmation opened just before, not to the help.
    EXPECT_FALSE(root->onBackButtonPressed);
}

TEST_F(OverlayTest, HelpStillOpenWhenItsPageGoesCountsAsSeen) {
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    openOn<HelpOverlay>(*page, rt::Rectangle{0, 660, 480, 140});
    // No close button is tapped: the clean-up that comes with the page change is what stores the
    // hint.
    root->loadPageByID(PageId::LEVELS);
    EXPECT_TRUE(storage->pinchHintSeen);
}

// ================================================================ story

TEST_F(OverlayTest, StoryWindowIsBuiltAroundItsTextAndSlidesIn) {
    StoryOverlay* story = open<StoryOverlay>();
    EXPECT_EQ(story->story(), StoryOverlay::PLACEHOLDER);
    Label* label = story->label();
    ASSERT_NE(label, nullptr);
    // The text height depends on the font, so it is measured and the expected places are worked
    // out from it. The panel is three margins of 48 taller than the text and starts one margin
    // above it.
    const int L = label->textHeight();
    ASSERT_GT(L, 0);
    EXPECT_FLOAT_EQ(label->y(), static_cast<int>((800 - L) * 0.5));
    EXPECT_FLOAT_EQ(label->x(), 96);
    auto quads = descendants<rt::Quad>(*story->window());
    ASSERT_FALSE(quads.empty());
    // In depth-first order the first quad is the lowest one, which is the panel.
    rt::Quad* panel = quads.front();
    EXPECT_FLOAT_EQ(panel->boxWidth(), 384);
    EXPECT_FLOAT_EQ(panel->boxHeight(), L + 3 * 48);
    EXPECT_FLOAT_EQ(panel->y(), label->y() - 48);
    EXPECT_EQ(story->window()->getChildIndex(label), story->window()->numChildren() - 1) << "text on top";
    MenuButton* button = story->continueButton();
    // Half the panel's width, 384 / 2 = 192, centred on the screen at (480 - 192) / 2 = 144.
    EXPECT_EQ(button->wid, 192);
    EXPECT_FLOAT_EQ(button->x(), 144);
    EXPECT_FLOAT_EQ(button->y(), static_cast<int>(panel->y() + panel->boxHeight() - (60 + 16)));

    // The window starts 20 pixels too low and transparent, and reaches its place after 0.2 s.
    EXPECT_FLOAT_EQ(story->window()->y(), 20);
    EXPECT_FLOAT_EQ(story->window()->alpha(), 0);
    advance(0.2);
    EXPECT_FLOAT_EQ(story->window()->y(), 0);
    EXPECT_FLOAT_EQ(story->window()->alpha(), 1);
}

TEST_F(OverlayTest, StoryCornersAreMirrorImagesOfOnePicture) {
    // The picture must be registered before the window is built. Its width of 8 is also the mark
    // by which the loop below tells the corners from other images.
    rt::Canvas picture(8, 8);
    picture.fillRect(0, 0, 8, 8, rt::Paint(0xFFFFFF));
    Root::assets->addTexture("storyCorner", picture.toTexture(game->app->sdlRenderer()));
    Config::getInstance().storyCornerSize = 0.5;
    StoryOverlay* story = open<StoryOverlay>("Once upon a time.");
    ASSERT_EQ(story->cornerCount(), 4);
    std::vector<std::pair<float, float>> scales;
    for (rt::Image* i : descendants<rt::Image>(*story->window()))
        if (i->texture() && i->texture()->width() == 8) {
            scales.push_back({i->scaleX(), i->scaleY()});
            const rt::Rectangle b = i->bounds();
            EXPECT_FLOAT_EQ(b.width, 24);  // int(48 x 0.5)
            EXPECT_FLOAT_EQ(b.height, 24);
        }
    // The picture of 8 pixels is shown 24 wide while its scale stays at 1 or -1, so the scale
    // holds nothing but the mirroring.
    EXPECT_EQ(scales, (std::vector<std::pair<float, float>>{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}));
}

TEST_F(OverlayTest, StoryContinuesOnceAfterItIsGone) {
    // Declared ahead of open() so that the callback can capture it. When the callback runs, only
    // the address is compared.
    StoryOverlay* story = nullptr;
    int continued = 0;
    bool goneFirst = false;
    story = open<StoryOverlay>("A short story.", [&] {
        ++continued;
        goneFirst = !shows(*root, story);
    });
    settle();
    root->navigateBack();  // the back key means Continue here
    // Back has already chosen Continue, so this tap hits a window that is closing and must not
    // count a second time.
    tapButton(*story->window(), StoryOverlay::CONTINUE_LABEL);
    settle();
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(goneFirst);

    // Without a callback it is simply removed.
    story = open<StoryOverlay>();
    settle();
    tap(story->continueButton());
    settle();
    EXPECT_FALSE(shows(*root, story));
}

TEST_F(OverlayTest, StoryOverTheHelpGivesBackTheBackKeyWhenItContinues) {
    HelpOverlay* help = open<HelpOverlay>(rt::Rectangle{0, 660, 480, 140});
    StoryOverlay* story = open<StoryOverlay>();
    // The story took the hook from the help. When it goes, the hook is emptied and not returned,
    // although the help still shows.
    EXPECT_TRUE(story->holdsBackHook());
    settle();
    tap(story->continueButton());
    settle();
    EXPECT_TRUE(shows(*root, help));
    EXPECT_FALSE(root->onBackButtonPressed) << "Back has its page meaning";
}

// ================================================================ bonus, coins status, quit

TEST_F(OverlayTest, BonusAnnouncementStartsTheRoundOnceAndStaysForTheLevelToRemove) {
    int started = 0;
    BonusModeOverlay* bonus = open<BonusModeOverlay>([&] { ++started; });
    EXPECT_EQ(textsOf(*bonus),
              (std::vector<std::string>{"BONUS MODE!", "Items are worth more points.\nTime runs faster so hurry up!"}));
    EXPECT_EQ(played("gameOverWon"), 1);
    // Lower of two slots: a = 19, h = int((280 - 57) / 2) = 111, y = 320 + 280 - 130.
    EXPECT_FLOAT_EQ(bonus->continueButton()->y(), 470);
    // The 130 in the sum above is this height and one gap: 111 + 19.
    EXPECT_EQ(bonus->continueButton()->hei, 111);
    settle();
    root->navigateBack();
    tap(bonus->continueButton());
    // The announcement is still up after the first tap, so its button can be hit again. The round
    // must not start twice.
    tap(bonus->continueButton());
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(shows(*root, bonus));
}

struct CoinsStatusCase {
    bool moveDown;
    float menuY;
    float titleY;
};

TEST_F(OverlayTest, CoinsStatusSitsLowerOverAResult) {
    // Over a result the window starts 320 lower, at 528, and still ends on the screen: 528 + 240 =
    // 768 of 800. The title does not move with it but goes up to 10.
    for (const CoinsStatusCase c : {CoinsStatusCase{false, 208, 128}, CoinsStatusCase{true, 528, 10}}) {
        TokensOverlay* coins = open<TokensOverlay>(c.moveDown);
        EXPECT_EQ(coins->menuY(), c.menuY);
        EXPECT_EQ(coins->menuHeight(), 240);
        rt::TextField* title = nullptr;
        for (rt::TextField* f : descendants<rt::TextField>(*coins))
            if (f->text() == "COINS STATUS") title = f;
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->y(), c.titleY);
        EXPECT_FLOAT_EQ(coins->badge()->x(), 240);
        EXPECT_FLOAT_EQ(coins->badge()->y(), c.menuY + 32);
        const auto texts = textsOf(*coins);
        EXPECT_EQ(texts, (std::vector<std::string>{"COINS STATUS", "Your coins:", "Earn coins by playing levels!",
                                                   "Use coins to unlock new levels!"}));
        root->removeChild(coins);
    }
}

TEST_F(OverlayTest, CoinsStatusCountsTheHintSeenAndReportsTheLevelSelect) {
    enterWrapper();
    ASSERT_FALSE(storage->coinsHintSeen);
    open<TokensOverlay>();
    // Opening the window is enough to mark the hint; the player need not close it.
    EXPECT_TRUE(storage->coinsHintSeen);
    const auto reports = hostCalls("reportGameState");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0][0].asText(), "level_select");
}

TEST_F(OverlayTest, QuitConfirmationIsGoneBeforeTheProgramIsAskedToQuit) {
    QuitConfirmationOverlay* quit = nullptr;
    bool goneFirst = false, hookFreed = false;
    int quits = 0;
    quit = open<QuitConfirmationOverlay>([&] {
        ++quits;
        goneFirst = !shows(*root, quit);
        hookFreed = !root->onBackButtonPressed;
    });
    EXPECT_EQ(textsOf(*quit), std::vector<std::string>{"Are you sure you want to\nquit the game?"});
    EXPECT_EQ(buttonLabels(*quit), (std::vector<std::string>{"QUIT  ", "CANCEL  "}));
    settle();
    // There is no settle() after this tap: the window goes without a fade and the callback runs
    // inside the tap. By then the window must be off the stage and the hook empty, since the
    // callback may end the program.
    tap(quit->quitButton());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(goneFirst);
    EXPECT_TRUE(hookFreed);

    quit = open<QuitConfirmationOverlay>([&] { ++quits; });
    settle();
    // Cancel works at once as well, but without calling back, so the count stays at 1.
    tap(quit->cancelButton());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(countChildren<QuitConfirmationOverlay>(*root), 0);
}

TEST_F(OverlayTest, BackOnTheMainMenuOpensTheQuitConfirmationThatQuits) {
    int quits = 0;
    Root::onQuitRequested = [&] { ++quits; };
    root->navigateBack();
    // The page made this window, not the test, so it has to be looked up in the tree.
    auto found = descendants<QuitConfirmationOverlay>(*root);
    ASSERT_EQ(found.size(), 1u);
    settle();
    tap(found[0]->quitButton());
    EXPECT_EQ(quits, 1);
}

// ================================================================ level unlock

struct UnlockCase {
    int coins;
    bool opens;
    int coinsAfter;
};

TEST_F(OverlayTest, UnlockOpensTheNextLevelForFiftyCoins) {
    // The price is 50: exactly 50 is enough, 49 is one short, 120 leaves 70. coinEconomy() puts
    // the levels back to index 4 in each turn, so the turns do not build on each other.
    for (const UnlockCase c : {UnlockCase{50, true, 0}, UnlockCase{49, false, 49}, UnlockCase{120, true, 70}}) {
        coinEconomy(c.coins);
        int closed = 0;
        TokensUnlock* unlock = open<TokensUnlock>([&] { ++closed; });
        settle();
        tapButton(*unlock, TokensUnlock::UNLOCK_LABEL);
        EXPECT_EQ(Root::numTokens(), c.coinsAfter) << c.coins;
        EXPECT_EQ(storage->numTokens, c.coinsAfter) << c.coins;
        EXPECT_EQ(Root::LEVELS_PLAYED, c.opens ? 5 : 4) << c.coins;
        EXPECT_EQ(storage->levelsUnlocked, c.opens ? 5 : 4) << c.coins;
        EXPECT_EQ(shows(*root, unlock), !c.opens) << "paid: gone at once, without a fade";
        EXPECT_EQ(closed, c.opens ? 1 : 0) << c.coins;
        // The refused window is still open and has to go before the next turn. Taking it off
        // directly also runs the close callback, so `closed` ends at 1 on both ways.
        if (!c.opens) root->removeChild(unlock);
        EXPECT_EQ(closed, 1) << c.coins;
    }
}

TEST_F(OverlayTest, TooFewCoinsTurnTheOfferIntoANotice) {
    coinEconomy(49);
    TokensUnlock* unlock = open<TokensUnlock>();
    settle();
    tapButton(*unlock, TokensUnlock::UNLOCK_LABEL);
    EXPECT_TRUE(unlock->notEnoughCoins());
    // The button is taken out of the window, not just disabled, so a lookup by its name finds
    // nothing. The other button stays and changes its caption and place.
    EXPECT_EQ(unlock->getChildByName(TokensUnlock::UNLOCK_BUTTON_NAME), nullptr);
    auto* other = dynamic_cast<MenuButton*>(unlock->getChildByName(TokensUnlock::CLOSE_BUTTON_NAME));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->label(), "Close");
    EXPECT_FLOAT_EQ(other->y(), 480);
    const auto texts = textsOf(*unlock);
    for (const char* t : {"You don't have enough coins to unlock this level!", "Earn more coins by playing more levels!"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    tap(other);
    settle();
    EXPECT_FALSE(shows(*root, unlock));
}

TEST_F(OverlayTest, UnlockNamesTheFirstLockedLevelAndShowsItsThumbnail) {
    coinEconomy(0, 4);
    rt::Canvas picture(200, 100);
    // The name carries the index of the level on offer, 5, while the text counts from 1 and says
    // level 6. The picture has to exist before the window is built.
    Root::assets->addTexture("bg5", picture.toTexture(game->app->sdlRenderer()));
    TokensUnlock* unlock = open<TokensUnlock>();
    EXPECT_EQ(unlock->levelOnOffer(), 5);
    const auto texts = textsOf(*unlock);
    EXPECT_EQ(texts, (std::vector<std::string>{"UNLOCK LEVEL?", "Unlock level 6 for 50 coins?", "Available coins:"}));
    ASSERT_NE(unlock->thumbnail(), nullptr);
    EXPECT_FLOAT_EQ(unlock->thumbnail()->height(), 64);
    // The proportions are kept: 200 x 100 brought to a height of 64 is 128 wide. Centred, that
    // starts at (480 - 128) / 2 = 176.
    EXPECT_FLOAT_EQ(unlock->thumbnail()->width(), 128);
    EXPECT_FLOAT_EQ(unlock->thumbnail()->x(), 176);
    EXPECT_FLOAT_EQ(unlock->thumbnail()->y(), 216);
    root->removeChild(unlock);

    coinEconomy(0, 97);  // no thumbnail has that index
    unlock = open<TokensUnlock>();
    EXPECT_EQ(unlock->levelOnOffer(), 98);
    EXPECT_EQ(unlock->thumbnail(), nullptr) << "no picture, otherwise unchanged";
    EXPECT_NE(buttonLabelled(*unlock, TokensUnlock::UNLOCK_LABEL), nullptr);
}

TEST_F(OverlayTest, DoubleTapOnUnlockBuysOnce) {
    coinEconomy(150);
    TokensUnlock* unlock = open<TokensUnlock>();
    settle();
    MenuButton* button = buttonLabelled(*unlock, TokensUnlock::UNLOCK_LABEL);
    // The place is read once, before the first tap. That tap may destroy the window, so `button`
    // must not be used after it.
    const rt::Rectangle r = button->getBounds(nullptr);
    // Two taps land before the next frame.
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
    settle();
    // A second purchase would leave 50 coins and raise both counters to 6.
    EXPECT_EQ(Root::numTokens(), 100);
    EXPECT_EQ(Root::LEVELS_PLAYED, 5);
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 5);
}

TEST_F(OverlayTest, UnlockFromTheLevelSelectRebuildsThePage) {
    coinEconomy(100);
    root->loadPageByID(PageId::LEVELS);
    // Comparing pointers would not prove that the page is new, because a new page may be given the
    // old address. The token knows for certain.
    rt::LifeToken oldPage = root->currentScreen->lifeToken();
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    int closed = 0;
    TokensUnlock* unlock = openOn<TokensUnlock>(*page, [&] { ++closed; });
    EXPECT_EQ(unlock->levelOnOffer(), 5);
    settle();
    tapButton(*unlock, TokensUnlock::UNLOCK_LABEL);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(oldPage.expired()) << "a new level select";
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    // The old window went with the old page, so the pointer gets a new one here.
    unlock = open<TokensUnlock>();
    EXPECT_EQ(unlock->levelOnOffer(), 6) << "the following level is on offer now";
}

TEST_F(OverlayTest, UnlockClosesOnCancelAndBackButNotInTheAuthoringTool) {
    coinEconomy(0);
    int closed = 0;
    TokensUnlock* unlock = open<TokensUnlock>([&] { ++closed; });
    settle();
    tapButton(*unlock, TokensUnlock::CANCEL_LABEL);
    // Just short of the 0.7 s fade, so the window must still be attached.
    advance(0.69);
    EXPECT_TRUE(shows(*root, unlock)) << "fading out";
    settle();
    EXPECT_FALSE(shows(*root, unlock));
    EXPECT_EQ(closed, 1);

    unlock = open<TokensUnlock>([&] { ++closed; });
    root->navigateBack();
    settle();
    EXPECT_EQ(closed, 2);

    Engine::inst->gameInsideConfigurator = true;
    coinEconomy(60);
    unlock = open<TokensUnlock>([&] { ++closed; });
    settle();
    tapButton(*unlock, TokensUnlock::CANCEL_LABEL);
    tap(closeGlyph(*unlock));
    settle();
    EXPECT_TRUE(shows(*root, unlock));
    tapButton(*unlock, TokensUnlock::UNLOCK_LABEL);
    EXPECT_EQ(Root::numTokens(), 10) << "Unlock still works";
    // Cancel, Back and the purchase have closed one window each. The two taps refused in the
    // authoring tool add nothing.
    EXPECT_EQ(closed, 3);
}

// ================================================================ result

struct ScoreCase {
    const char* name;
    int storedBest;  // -1: none stored
    int score;
    const char* text;
    bool highscore;
    int bestAfter;
    int coins;
};

TEST_F(OverlayTest, ResultSavesTheBestScoreOnlyWhenBeatenAndPaysItsCoins) {
    // A score of 0 does not beat a missing best, so no entry is written and the file still reads
    // as -1, although the text shows 0. An equal score is no high score either.
    const ScoreCase cases[] = {
        {"nothing scored", -1, 0, "Score: 0\nYour Best Score: 0", false, -1, 0},
        {"first score", -1, 1250, "Score: 1250\nNew Highscore!", true, 1250, 12},
        {"equal to the best", 800, 800, "Score: 800\nYour Best Score: 800", false, 800, 8},
        {"below the best", 800, 399, "Score: 399\nYour Best Score: 800", false, 800, 3},
        {"above the best", 800, 801, "Score: 801\nNew Highscore!", true, 801, 8},
    };
    int level = 0;
    for (const ScoreCase& c : cases) {
        // The best score of one case stays in the store, so sharing a level would spoil the next
        // case.
        ++level;  // a level of its own for each case
        if (c.storedBest >= 0) {
            // isHighscore() stores a score that it accepts. The level has no entry yet, so it has
            // to accept this one.
            ASSERT_TRUE(storage->isHighscore(level, c.storedBest));
        }
        Root::setNumTokens(7);
        GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, c.score, true, level);
        ASSERT_NE(result->scoreText(), nullptr) << c.name;
        EXPECT_EQ(result->scoreText()->text(), c.text) << c.name;
        EXPECT_EQ(result->isHighScore(), c.highscore) << c.name;
        EXPECT_EQ(storedBest(level), c.bestAfter) << c.name;
        // One coin for each full 100 points, on top of the 7 from before: 399 pays 3 and 801 pays
        // 8. Whether the best was beaten has no influence.
        EXPECT_EQ(Root::numTokens(), 7 + c.coins) << c.name;
        EXPECT_EQ(storage->numTokens, 7 + c.coins) << c.name;
        root->removeChild(result);
    }
}

TEST_F(OverlayTest, ResultPaysOnceWhateverFollows) {
    coinEconomy(0);
    // Otherwise the coins status would open over the result and catch the taps meant for its
    // buttons.
    storage->turnOffCoinsHint();
    // With videos off, Next Level leads straight to the coin offer.
    Engine::VIDEO_AWARDS_ON = false;
    GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 1250, true, 4);
    EXPECT_EQ(Root::numTokens(), 12);
    ASSERT_NE(result->coinsImage(), nullptr);
    settle();
    // Called again to show that refreshing the shown balance does not pay a second time.
    result->updateCoinsCount();
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);  // level 6 is locked: the coin offer
    auto offers = descendants<TokensUnlock>(*result);
    ASSERT_EQ(offers.size(), 1u);
    settle();
    tapButton(*offers[0], TokensUnlock::CANCEL_LABEL);
    settle();
    result->updateCoinsCount();
    EXPECT_EQ(Root::numTokens(), 12);
    EXPECT_EQ(storage->numTokens, 12);
}

TEST_F(OverlayTest, ResultPaysCoinsAlsoWithoutTheCoinEconomyButHidesTheLines) {
    root->useCoins = false;  // levels open by winning
    Root::setNumTokens(3);
    GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 1250, true, 0);
    // 3 + 12 = 15: the payment ignores the switch. Only the coin lines, the badge and the coins
    // status depend on it.
    EXPECT_EQ(Root::numTokens(), 15);
    EXPECT_EQ(result->coinsImage(), nullptr);
    const auto texts = textsOf(*result);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Coins Earned :"), texts.end());
    EXPECT_EQ(descendants<TokensOverlay>(*result).size(), 0u);
}

TEST_F(OverlayTest, ResultCoinLinesAndTitleByOutcome) {
    struct TitleCase {
        bool training;
        bool won;
        const char* title;
        float earnedY, totalY;
    };
    coinEconomy(0);
    storage->turnOffCoinsHint();
    for (const TitleCase c : {TitleCase{false, true, "LEVEL COMPLETE!", 480, 520},
                              TitleCase{false, false, "LEVEL FAILED", 480, 520},
                              TitleCase{true, true, "GOOD JOB!", 440, 488}}) {
        Root::TRAINING_MODE = c.training;
        GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 650, c.won, 2);
        const auto texts = textsOf(*result);
        ASSERT_FALSE(texts.empty());
        // Texts come in display order, so the title has to be the first one added.
        EXPECT_EQ(texts.front(), c.title);
        EXPECT_EQ(result->scoreText() == nullptr, c.training) << "no score text in practice";
        std::vector<float> lineYs;
        for (Label* l : descendants<Label>(*result))
            if (l->text() == "Coins Earned :" || l->text() == "Coins Total :") lineYs.push_back(l->y());
        // Practice has no score text, and its two lines stand higher: 440 and 488 instead of 480
        // and 520.
        EXPECT_EQ(lineYs, (std::vector<float>{c.earnedY, c.totalY})) << c.title;
        EXPECT_FLOAT_EQ(result->coinsImage()->y(), c.totalY);
        EXPECT_FLOAT_EQ(result->coinsImage()->x(), 240);
        root->removeChild(result);
    }
    EXPECT_EQ(storedBest(2), 650) << "practice keeps the best score too";
}

TEST_F(OverlayTest, ResultButtonsByOutcomeAndLevel) {
    struct ButtonCase {
        bool won;
        int level;
        std::vector<std::string> labels;
    };
    // Ten levels make index 9 the last one. After it there is neither a next level nor a retry, so
    // a lost last level offers only the menu.
    Root::NUM_LEVELS = 10;
    const ButtonCase cases[] = {
        {true, 3, {"Next Level  ", "Main Menu  "}},
        {false, 3, {"Try Again  ", "Main Menu  "}},
        {true, 9, {"Main Menu  "}},
        {false, 9, {"Main Menu  "}},
    };
    for (const ButtonCase& c : cases) {
        GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 100, c.won, c.level);
        EXPECT_EQ(buttonLabels(*result), c.labels);
        EXPECT_EQ(result->lastLevel(), c.level == 9);
        // h = int(376 x 0.25) = 94; the menu stays in the second slot.
        EXPECT_FLOAT_EQ(result->mainMenuButton()->y(), 576 + 94);
        EXPECT_EQ(result->mainMenuButton()->hei, 94);
        root->removeChild(result);
    }
}

TEST_F(OverlayTest, FailedLevelAlwaysRetriesAfterTheResultIsGone) {
    coinEconomy(0);
    storage->turnOffCoinsHint();
    GameOverOverlay* result = nullptr;
    std::vector<bool> answers;
    bool goneFirst = false;
    result = open<GameOverOverlay>(
        [&](bool won) {
            answers.push_back(won);
            goneFirst = !shows(*root, result);
        },
        nullptr, 200, false, 4);  // the next level is locked, which a retry ignores
    settle();
    // The result goes without a fade and the callback runs inside this tap, so both are checked
    // with no settle() between.
    tapButton(*result, GameOverOverlay::TRY_AGAIN_LABEL);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(goneFirst);
}

TEST_F(OverlayTest, MainMenuLeavesAfterTheResultIsGone) {
    // Entered before the result is opened, so that the window shows a banner which it then has to
    // take down.
    enterWrapper();
    storage->turnOffCoinsHint();
    GameOverOverlay* result = nullptr;
    int menus = 0;
    bool goneFirst = false;
    result = open<GameOverOverlay>(nullptr, [&] {
        ++menus;
        goneFirst = !shows(*root, result);
    }, 200, true, 0);
    settle();
    tapButton(*result, GameOverOverlay::MAIN_MENU_LABEL);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(goneFirst);
    EXPECT_EQ(commandsNamed("ktRemoveAd").size(), 1u) << "the banner goes with the result";
}

TEST_F(OverlayTest, FullScreenAdvertOnTheFirstFourthAndSeventhResult) {
    enterWrapper();
    std::vector<int> asked;
    // Every third result asks, beginning with the first. Winning alternates with n, so results 1
    // and 7 are lost and 4 is won: the outcome has no say in it.
    for (int n = 1; n <= 7; ++n) {
        const std::size_t before = hostCalls("showAdvertisement").size();
        // No frame passes between opening and removing, so the requests must be sent while the
        // window is being opened.
        root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, n % 2 == 0, 0));
        const auto calls = hostCalls("showAdvertisement");
        if (calls.size() > before) {
            asked.push_back(n);
            EXPECT_EQ(calls.back()[0].asText(), "level_end");
        }
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(GameOverOverlay::AD_COUNTER, 7);
    const auto banners = commandsNamed("ktShowAd");
    ASSERT_EQ(banners.size(), 7u) << "the banner on every result";
    EXPECT_EQ(banners[0].args[1].asNumber(), 250);
    EXPECT_EQ(commandsNamed("ktRemoveAd").size(), 7u);
}

TEST_F(OverlayTest, AdvertCounterCountsResultsOutsideTheHostToo) {
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, true, 0));
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, false, 0));
    // Results outside the host count too, so the next two are the third and fourth of the run, and
    // only the fourth is due for an advert.
    EXPECT_EQ(GameOverOverlay::AD_COUNTER, 2);
    enterWrapper();
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, false, 0));
    EXPECT_EQ(hostCalls("showAdvertisement").size(), 0u) << "the third result of the run";
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, false, 0));
    EXPECT_EQ(hostCalls("showAdvertisement").size(), 1u) << "the fourth";
}

TEST_F(OverlayTest, ResultSoundsByOutcome) {
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, true, 0));
    root->removeChild(open<GameOverOverlay>(nullptr, nullptr, 100, false, 0));
    EXPECT_EQ(played("gameOverWon"), 1);
    EXPECT_EQ(played("gameOverFail"), 1);
}

TEST_F(OverlayTest, LockedNextLevelOffersTheVideoFirstThenTheCoins) {
    enterWrapper();
    // The result asks the host while it is being opened, so the answer has to be in place before
    // that.
    host->answer("isRewardedVideoAvailable", true);
    Engine::VIDEO_AWARDS_ON = true;
    coinEconomy(10);
    storage->turnOffCoinsHint();
    int goneOn = 0;
    GameOverOverlay* result = open<GameOverOverlay>([&](bool) { ++goneOn; }, nullptr, 500, true, 4);
    ASSERT_EQ(hostCalls("isRewardedVideoAvailable").size(), 1u);
    const List asked = hostCalls("isRewardedVideoAvailable")[0];
    EXPECT_EQ(asked, (List{"achievement", "Level Complete", "Unlock next level", "Next Level Unlocked!"}));
    EXPECT_TRUE(result->rewardedVideoOffered());
    settle();

    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_EQ(host->count("requestRewardedVideo"), 1);
    EXPECT_EQ(descendants<TokensUnlock>(*result).size(), 0u);
    // The test plays the host's part here and reports the outcome of the video itself.
    root->onRewardVideoFail();  // the video failed: the coins are offered
    auto offers = descendants<TokensUnlock>(*result);
    ASSERT_EQ(offers.size(), 1u);
    settle();
    tap(closeGlyph(*offers[0]));
    settle();

    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_EQ(host->count("requestRewardedVideo"), 1) << "one video per result";
    EXPECT_EQ(descendants<TokensUnlock>(*result).size(), 1u);
    // Neither the failed video nor the closed offer unlocked the level, so the result never went
    // on.
    EXPECT_EQ(goneOn, 0);
}

TEST_F(OverlayTest, CompletedVideoOpensTheLevelAndTheNextTapGoesOn) {
    enterWrapper();
    host->answer("isRewardedVideoAvailable", true);
    Engine::VIDEO_AWARDS_ON = true;
    coinEconomy(10);
    storage->turnOffCoinsHint();
    std::vector<bool> answers;
    GameOverOverlay* result = open<GameOverOverlay>([&](bool won) { answers.push_back(won); }, nullptr, 500, true, 4);
    settle();
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    root->onRewardVideoComplete();
    // The video raises the count from 4 to 5 but does not go on by itself. The next tap on the
    // same button finds the level open and leaves.
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 5);
    EXPECT_TRUE(shows(*root, result)) << "the result stays";
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(OverlayTest, OutsideTheHostTheOfferedVideoNeverPlaysSoTheSecondTapOffersCoins) {
    Engine::VIDEO_AWARDS_ON = true;  // as ui/config.xml may set it
    coinEconomy(10);
    storage->turnOffCoinsHint();
    GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 500, true, 4);
    // With no host to ask, the setting alone decides that a video is on offer. The first tap is
    // spent on a request that nobody answers, which rewardShown() records, and the second falls
    // through to the coins.
    EXPECT_TRUE(result->rewardedVideoOffered());
    settle();
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_TRUE(result->rewardShown());
    EXPECT_EQ(descendants<TokensUnlock>(*result).size(), 0u) << "the first tap shows nothing";
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_EQ(descendants<TokensUnlock>(*result).size(), 1u);
}

TEST_F(OverlayTest, WithoutTheVideoServiceTheCoinsAreOfferedAtOnce) {
    enterWrapper();  // the host has no isRewardedVideoAvailable
    Engine::VIDEO_AWARDS_ON = true;
    coinEconomy(60);
    storage->turnOffCoinsHint();
    GameOverOverlay* result = open<GameOverOverlay>(nullptr, nullptr, 500, true, 4);
    EXPECT_FALSE(result->rewardedVideoOffered());
    settle();
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    EXPECT_EQ(host->count("requestRewardedVideo"), 0);
    auto offers = descendants<TokensUnlock>(*result);
    ASSERT_EQ(offers.size(), 1u);

    // Paid with coins: the result stays, its total lowered by 50.
    const rt::TexturePtr before = result->coinsImage()->texture();
    settle();
    tapButton(*offers[0], TokensUnlock::UNLOCK_LABEL);
    // 60 coins plus 5 for the 500 points make 65, and the price of 50 leaves 15.
    EXPECT_EQ(Root::numTokens(), 15);
    EXPECT_TRUE(shows(*root, result));
    // An updated balance is a new texture, so comparing the handles is enough to see that the
    // badge was replaced.
    EXPECT_NE(result->coinsImage()->texture(), before) << "a new badge of the balance";
}

TEST_F(OverlayTest, CoinsStatusOpensOverTheFirstCoinResultOnly) {
    coinEconomy(0);
    GameOverOverlay* first = open<GameOverOverlay>(nullptr, nullptr, 300, true, 0);
    auto status = descendants<TokensOverlay>(*first);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0]->movedDown());
    EXPECT_TRUE(storage->coinsHintSeen);
    root->removeChild(first);
    // The first result marked the hint as seen, and that is kept in the store and not in the
    // window, so a new result does not open the coins status again.
    GameOverOverlay* second = open<GameOverOverlay>(nullptr, nullptr, 300, true, 0);
    EXPECT_EQ(descendants<TokensOverlay>(*second).size(), 0u);
}

TEST_F(OverlayTest, ResultGoingWithAnOpenOfferCleansBothUp) {
    coinEconomy(0);
    storage->turnOffCoinsHint();
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    // Opened on the page, so that the page change takes the result away together with the offer
    // nested in it.
    GameOverOverlay* result = openOn<GameOverOverlay>(*page, nullptr, nullptr, 300, true, 4);
    settle();
    tapButton(*result, GameOverOverlay::NEXT_LEVEL_LABEL);
    auto offers = descendants<TokensUnlock>(*result);
    ASSERT_EQ(offers.size(), 1u);
    // Both tokens are taken while the windows live; after the page change neither raw pointer may
    // be used.
    rt::LifeToken offer = offers[0]->lifeToken();
    rt::LifeToken life = result->lifeToken();
    root->loadPageByID(PageId::LEVELS);
    EXPECT_TRUE(offer.expired());
    EXPECT_TRUE(life.expired());
    // Two windows were cleaned up in one go, and whichever went last must leave the hook empty.
    EXPECT_FALSE(root->onBackButtonPressed);
}

// ================================================================ pictures

// Each window over a plain background, saved for a look by eye.
TEST_F(OverlayTest, PicturesOfEveryWindow) {
    const std::string dir = std::string(CM_BINARY_DIR) + "/overlay-pictures";
    // Creates missing parents too and accepts a directory that an earlier run left behind.
    std::filesystem::create_directories(dir);
    coinEconomy(137);
    // With 20 levels, index 3 is not the last, so the results show both of their buttons.
    Root::NUM_LEVELS = 20;
    struct Shot {
        const char* name;
        std::function<Overlay*()> make;
    };
    // The functions run one at a time in the loop, so the order counts: a shot starts from the
    // coins, hints and levels that the shots before it left behind.
    const std::vector<Shot> shots = {
        {"pause", [&] { return open<InGameMenuOverlay>(nullptr, nullptr); }},
        {"help", [&] { return open<HelpOverlay>(rt::Rectangle{0, 660, 480, 140}); }},
        {"story", [&] { return open<StoryOverlay>(); }},
        {"bonus", [&] { return open<BonusModeOverlay>(nullptr); }},
        {"coins", [&] { return open<TokensOverlay>(); }},
        {"quit", [&] { return open<QuitConfirmationOverlay>(nullptr); }},
        {"unlock", [&] { return open<TokensUnlock>(); }},
        {"unlock-not-enough",
         [&] {
             // 20 coins are below the price of 50, so the tap turns the offer into the notice that
             // this picture is meant to show.
             Root::setNumTokens(20);
             TokensUnlock* u = open<TokensUnlock>();
             settle();
             tapButton(*u, TokensUnlock::UNLOCK_LABEL);
             return u;
         }},
        {"result-won", [&] { storage->turnOffCoinsHint(); return open<GameOverOverlay>(nullptr, nullptr, 1250, true, 3); }},
        {"result-failed", [&] { return open<GameOverOverlay>(nullptr, nullptr, 430, false, 3); }},
        {"result-with-coins-status",
         [&] {
             // The reset brings the coins hint back, which is what makes the coins status open
             // over this result. It has to come before coinEconomy(), which then writes the
             // balance and the open levels anew.
             storage->resetSavedData();
             coinEconomy(137);
             return open<GameOverOverlay>(nullptr, nullptr, 980, true, 2);
         }},
    };
    auto plain = std::make_unique<rt::Quad>(480.f, 800.f, 0x3A6E8F);
    // Added before the loop, so it covers the menu page and lies below the windows opened later.
    rt::Quad* background = root->add(std::move(plain));
    for (const Shot& s : shots) {
        Overlay* o = s.make();
        // The picture is taken once the fade has ended; earlier the window would be half
        // transparent.
        settle();
        EXPECT_TRUE(game->app->saveFramePng(dir + "/" + s.name + ".png")) << s.name;
        root->removeChild(o);
    }
    root->removeChild(background);
}

}  // namespace
}  // namespace ho
