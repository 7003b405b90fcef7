// Level play on the real content pack: tap judging with widened boxes,
// finds, misses and penalties, the bonus round, every way a level ends and
// what the result's answers do, hints, pause and resume, the host reports,
// and the faults around the level's end and its tear-down. Taps go through
// the real input: SDL mouse events at the object's place on the screen.

#include "GameHarness.hpp"
#include "support/RecordingHost.hpp"
#include "support/SdlEvents.hpp"

#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/RegisterOverlays.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GamePages.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/HintButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/ui/Hyphenation.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ho {
namespace {

using dararevir::DARareVIR;
using dararevir::List;
using dararevir::Value;
using SoundCall = NullSoundBackend::Call;

using test_support::RecordingHost;

// Depth-first search in tree order: a child is tested before its own children, and root itself is
// not tested. A match that is a container is still searched, so nested matches come too. The
// pointers belong to the tree and dangle once their objects are removed from it and freed.
template <class T>
std::vector<T*> descendants(const rt::DisplayObjectContainer& root) {
    std::vector<T*> found;
    for (const auto& child : root.children()) {
        if (auto* t = dynamic_cast<T*>(child.get())) found.push_back(t);
        if (auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(child.get())) {
            auto more = descendants<T>(*c);
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}

// Returns the first match in tree order, or nullptr. A label that ends in two extra spaces counts
// as the same label, so tests can pass the plain text. Callers may hand the result straight to
// tap(), which fails the test on null.
MenuButton* buttonLabelled(const rt::DisplayObjectContainer& root, const std::string& label) {
    for (MenuButton* b : descendants<MenuButton>(root))
        if (b->label() == label || b->label() == label + "  ") return b;
    return nullptr;
}

// Fixture that runs the whole application per test. The level settings are static fields of Root,
// so a test writes score or progress before openLevel() and reads them back after the level. The
// input helpers share m_time, and the counters read what the sound backend and the host recorded.
class GamePlayTest : public ::testing::Test {
protected:
    void SetUp() override { start(480, 800); }

    // Builds the application for one screen size and waits until a first screen stands. The
    // overlays and the game page are registered before startStandalone(), so they are known when
    // the application runs. The ASSERT leaves this function only; root is then not updated.
    void start(int w, int h) {
        harness = std::make_unique<test::GameHarness>(w, h);
        SoundManager::resetForTests();
        auto player = std::make_unique<NullSoundBackend>();
        // The raw pointer is taken before the move, because the sound manager then owns the
        // backend and player is null.
        sounds = player.get();
        // A sound name becomes a path, so "pickup" turns into "/sounds/pickup.ogg"; playCount()
        // builds the same string and must change with this.
        SoundManager::install(std::move(player), [](const std::string& name) { return "/sounds/" + name + ".ogg"; });
        registerOverlays();
        registerGamePage();
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; }));
        root = Root::inst;
    }

    // The order matters: the stage is emptied while the application still lives, then the garbage
    // and the score mark caches go, and the harness last. The null check allows for a test that
    // has dropped its harness. One test also calls this itself, between two start() calls; root
    // dangles until the next start() sets it.
    void TearDown() override {
        if (harness) harness->app->stage().removeChildren();
        Garbage::empty();
        releaseScoreMarkCaches();
        harness.reset();
        Root::quitConfirmationFactory = nullptr;
        rt::setRandom(nullptr);
    }

    // ---- the host ---------------------------------------------------------
    void enterWrapper() {
        // Tests call this before openLevel(), since the level reports "playing" while it opens and
        // the host has to be there to record it.
        DARareVIR::create(&harness->app->stage(), "air.test.game");
        for (const char* m : {"reportGameState", "submitScore", "showAdvertisement", "isRewardedVideoAvailable"})
            host->answer(m);
        DARareVIR::setWrapperAPI(host);
        DARareVIR::gameReady();
        // Keeps the name of each command in order. For "ktLog" the first argument is also kept
        // when it is text, which is how a test reads log lines that go to the host.
        DARareVIR::hostContainerReady([this](const std::string& c, const std::string&, const List& args) {
            commands.push_back(c);
            if (c == "ktLog" && !args.empty() && args[0].isText()) hostLog.push_back(args[0].asText());
        });
        // Drops whatever the handshake above sent, so a test counts from zero.
        commands.clear();
        // The flag exists on both Engine and Root; both are set so that the two agree.
        Engine::inst->gameInsideKTWrapper = true;
        root->gameInsideKTWrapper = true;
    }
    int commandCount(const std::string& name) const {
        int n = 0;
        for (const std::string& c : commands) n += c == name;
        return n;
    }
    // The host's calls and commands in order, for order checks.
    std::vector<std::string> hostStates() const {
        // Merges two kinds of call into one list: a score submission appears under its method
        // name, a state report under its first argument, such as "game_end". Other calls are left
        // out, so they cannot disturb an exact comparison.
        std::vector<std::string> out;
        for (const auto& [method, args] : host->calls) {
            if (method == "submitScore") out.push_back("submitScore");
            if (method == "reportGameState" && !args.empty()) out.push_back(args[0].asText());
        }
        return out;
    }

    // ---- levels -----------------------------------------------------------
    Game* openLevel(int level, const std::string& difficulty = "normal", const std::string& mode = "normal",
                    bool training = false, bool help = false) {
        // These fields have to be set before the page is loaded further down, because the new
        // screen is created there. Changing them afterwards would come too late for the level
        // being built.
        Root::DIFFICULTY = difficulty;
        Root::GAME_PLAY_MODE = mode;
        Root::TRAINING_MODE = training;
        // "random" gives 2, "silhouette" and "text" give 1.5, and every other mode gives 1.
        Root::SCORE_MULTIPLIER = mode == "random" ? 2 : (mode == "silhouette" || mode == "text") ? 1.5 : 1;
        // Levels count from zero here, while the log counts from one: level 4 is logged as 5.
        Root::CURRENT_GAME_LEVEL = level;
        if (!help) root->storage->turnOffPinchHint();
        // The coins status would open over the first result.
        root->storage->turnOffCoinsHint();
        root->loadPageByID(PageId::GAME);
        Game* game = current();
        if (!game) return nullptr;
        // The predicate asks for current() on each pass instead of holding the pointer, so it
        // stays valid if the screen changes while loading. A level that is not built within the
        // limit yields nullptr, which the tests assert against.
        const bool built = harness->runUntil([this] { return current() && current()->levelStarted(); }, 900);
        return built ? current() : nullptr;
    }
    // Null when the current screen is not a level, for example after the main menu has opened.
    Game* current() const { return dynamic_cast<Game*>(root->currentScreen); }

    // ---- input ------------------------------------------------------------
    void mouse(Uint32 type, int x, int y) {
        // Far apart: never a double tap.
        harness->app->handleEvent(test_support::mouseButton(type, x, y, m_time += 400));
    }
    // Press and release at the same pixel, with the fractions cut off. Each event moves the clock
    // by 400, so the press itself also lasts 400 ms.
    void tapAt(rt::Point p) {
        mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y));
        mouse(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Taps the centre of the object's bounds on the screen: x 100 with width 40 gives 120. It hits
    // whatever lies on top there, so an object that is covered does not receive the tap. A null
    // object ends this helper, not the calling test.
    void tap(const rt::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        const rt::Rectangle r = o->getBounds(nullptr);
        tapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    // The wheel event built here carries no position, so a mouse motion is sent first to put the
    // pointer at the point to zoom about.
    void wheel(rt::Point at, int delta) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = static_cast<int>(at.x);
        move.motion.y = static_cast<int>(at.y);
        move.common.timestamp = m_time += 10;
        harness->app->handleEvent(move);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = delta;
        e.common.timestamp = m_time += 10;
        harness->app->handleEvent(e);
    }
    void keyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        e.common.timestamp = m_time += 10;
        harness->app->handleEvent(e);
    }
    // Runs the countdown out: big steps, then frames for its last second.
    void runOutTheCountdown(Game& game) {
        // Ends when the level starts to end. The guard bounds the loop at 2000 passes, so a
        // countdown that never runs out shows up in the caller's assertion instead of hanging the
        // test.
        for (int guard = 0; guard < 2000 && !game.levelEnding(); ++guard) {
            const rt::Timer* t = game.gamePanel() ? game.gamePanel()->timeCounter.get() : nullptr;
            // Ticks left on the countdown. With 100 left the big step covers 90 ticks and leaves
            // 10; from 20 down it goes frame by frame, so the end is not overshot by a large step
            // and the delays after it can still be measured.
            const int left = t ? t->repeatCount() - t->currentCount() : 0;
            if (game.bonusMode())
                harness->app->advance(200);
            else if (left > 20)
                harness->app->advance((left - 10) * t->delay());
            else
                harness->frames(1);
        }
    }
    // Runs both clocks for `ms` in frames of 1/60 s.
    void runMs(double ms) { harness->frames(static_cast<int>(std::ceil(ms * 60 / 1000.0))); }

    // The scene unit the game reads for a screen pixel.
    static rt::Point sceneUnit(const Game& game, int px, int py) {
        // Undoes the container's place and scale, then cuts to whole units. With the container at
        // x 30 and scale 0.75, pixel 100 gives 70 / 0.75 = 93.33, so 93. The horizontal scale
        // serves both axes, which relies on the container being scaled evenly.
        const rt::Sprite* c = game.container();
        const double s = c->scaleX();
        return {static_cast<float>(static_cast<int>((px - c->x()) / s)),
                static_cast<float>(static_cast<int>((py - c->y()) / s))};
    }
    // The object the game picks for scene unit q, as the rules say.
    static SceneItem* pickAt(const Game& game, rt::Point q) {
        // The first match in scene data order wins, whatever is drawn on top. Objects out of the
        // scene, already found or not asked for are passed over. The tap helpers rely on this to
        // predict a tap, so it has to follow the game's own rule.
        for (SceneItem* item : game.sceneItems()) {
            if (!item->inScene() || !item->isOn || !item->isCorrect()) continue;
            if (Game::hitBox(item->sceneBounds()).contains(q)) return item;
        }
        return nullptr;
    }
    // A screen pixel over the scene where a tap finds `target`.
    std::optional<rt::Point> pointFinding(const Game& game, const SceneItem& target) const {
        // Walks the picture's own bounds on a grid of two pixels, not the widened box. Returns
        // nothing when the object lies off the screen, behind the panel or wholly under the boxes
        // of earlier objects.
        const rt::Rectangle r = target.gfx()->getBounds(nullptr);
        const int step = 2;
        for (int y = static_cast<int>(r.y); y < r.y + r.height; y += step)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; x += step) {
                // Pixels off the screen or at the panel's height are skipped, since a tap there
                // would not reach the scene.
                if (x < 0 || x >= wid() || y < 0 || y >= static_cast<int>(game.uiRect().y)) continue;
                // Comparing with target rejects pixels where the box of an earlier object would
                // take the tap.
                if (pickAt(game, sceneUnit(game, x, y)) == &target) return rt::Point{float(x), float(y)};
            }
        return std::nullopt;
    }
    // A screen pixel over the scene where a tap finds nothing.
    std::optional<rt::Point> emptyPoint(const Game& game) const {
        // The search is clipped to the scene picture as well as to the screen, because a tap on
        // the strip beside a narrow scene is not judged at all and would not count as a miss.
        const rt::Rectangle scene = game.gameBG()->getBounds(nullptr);
        for (int y = 5; y < static_cast<int>(game.uiRect().y); y += 7)
            for (int x = std::max(2, static_cast<int>(scene.x) + 2); x < std::min<int>(wid(), scene.right()); x += 7)
                if (!pickAt(game, sceneUnit(game, x, y))) return rt::Point{float(x), float(y)};
        return std::nullopt;
    }
    // The panel's current objects not yet found.
    static std::vector<GuessItem*> sought(const Game& game) {
        // Returns a fresh list, so a caller can go on iterating while its taps change the panel.
        std::vector<GuessItem*> out;
        for (GuessItem* g : game.gamePanel()->items2guess_arr)
            if (!g->alreadyFound) out.push_back(g);
        return out;
    }
    // Taps the scene object of one sought entry; false when none can be hit.
    bool findOne(Game& game) {
        // An entry whose object has no reachable pixel is skipped and the next one tried. True
        // means that a tap was sent, not that the game counted it; callers check the score or the
        // entry for that.
        for (GuessItem* g : sought(game)) {
            if (auto p = pointFinding(game, *g->sceneItem)) {
                tapAt(*p);
                return true;
            }
        }
        return false;
    }
    // The ASSERT leaves this helper only, so when no empty point exists the failure is recorded
    // and the test runs on.
    void miss(Game& game) {
        auto p = emptyPoint(game);
        ASSERT_TRUE(p);
        tapAt(*p);
    }
    int wid() const { return Engine::inst->wid; }
    int playCount(const std::string& sound) const {
        int n = 0;
        for (const SoundCall& c : sounds->callsOf(SoundCall::Kind::Play)) n += c.path == "/sounds/" + sound + ".ogg";
        return n;
    }

    // Owns the application; root points into it and is stale after a reset until start() runs
    // again.
    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
    NullSoundBackend* sounds = nullptr;
    // Shared because the bridge is handed the same object. It outlives a restart of the harness,
    // so recorded calls stay until a test clears them.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<std::string> commands;
    std::vector<std::string> hostLog;
    // Time stamp of the last event. It grows with each event and is not reset by start(), so
    // events stay in order even after a second harness is built.
    Uint32 m_time = 1000;
};

// ---------------------------------------------------------------- misses

TEST_F(GamePlayTest, EverySecondMissCostsThePenalty) {
    struct Case {
        int startScore;
        int afterTwo;
    };
    // The penalty is 25 points and stops at zero: 100 becomes 75, while 10 becomes 0 and not -15.
    for (const Case& c : {Case{100, 75}, Case{10, 0}}) {
        SCOPED_TRACE(c.startScore);
        Root::GAME_SCORE = c.startScore;
        Game* game = openLevel(4);
        ASSERT_NE(game, nullptr);
        // Both cases run in one harness, so the sounds of the first would otherwise add to the
        // counts of the second.
        sounds->clearCalls();
        miss(*game);
        EXPECT_EQ(playCount("pickupWrong"), 1);
        EXPECT_EQ(game->wrongGuessNu(), 1);
        EXPECT_EQ(game->score(), c.startScore);
        // The penalty image already exists after the first miss but stays hidden until the penalty
        // is really charged.
        ASSERT_NE(PenaltyPoint::image(), nullptr);
        EXPECT_FALSE(PenaltyPoint::image()->visible());

        miss(*game);
        EXPECT_EQ(playCount("pickupWrong"), 2);
        EXPECT_EQ(game->wrongGuessNu(), 0);
        EXPECT_EQ(game->score(), c.afterTwo);
        EXPECT_TRUE(PenaltyPoint::image()->visible());
    }
}

// The order miss, find, miss is the point. If the find cleared the count, the last miss would be a
// first one and leave the score at 50; instead it is the second and takes 25.
TEST_F(GamePlayTest, AFindDoesNotResetTheMissCount) {
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    miss(*game);
    ASSERT_TRUE(findOne(*game));
    EXPECT_EQ(game->score(), 50);
    EXPECT_EQ(playCount("pickup"), 1);
    miss(*game);
    EXPECT_EQ(game->score(), 25);
}

TEST_F(GamePlayTest, TapsBesideANarrowSceneAndOnThePanelAreNeither) {
    // The old harness goes first. Without the reset, start() would construct the new application
    // while the old one is still alive.
    harness.reset();
    start(768, 1024);
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    // The strip must be wider than the 5 pixels used below, or the first tap would land on the
    // scene and count.
    ASSERT_GT(game->container()->x(), 10);
    tapAt({5, 300});                                      // the left strip
    tapAt({767 - 5, 300});                                // the right strip
    tapAt({game->container()->x() + 3, game->uiRect().y + 5});  // the panel's top edge
    EXPECT_EQ(game->wrongGuessNu(), 0);
    EXPECT_EQ(playCount("pickupWrong"), 0);
    EXPECT_EQ(playCount("pickup"), 0);
}

// ---------------------------------------------------------------- hit boxes

TEST_F(GamePlayTest, PicturesNarrowerThanFiftyUnitsGetAWiderBox) {
    struct Case {
        rt::Rectangle picture;
        rt::Rectangle box;
    };
    // A side shorter than 50 grows by 50 minus its length at both ends. A side of 20 gains 30 each
    // way, so 100 becomes 70 and the length 80; a side of 49 gains 1 each way and becomes 51. A
    // side of exactly 50 stays, and the two axes are treated apart.
    const Case cases[] = {
        {{100, 100, 20, 60}, {70, 100, 80, 60}},
        {{100, 100, 60, 20}, {100, 70, 60, 80}},
        {{0, 0, 60, 60}, {0, 0, 60, 60}},
        {{10, 10, 50, 49}, {10, 9, 50, 51}},
    };
    for (const Case& c : cases) EXPECT_EQ(Game::hitBox(c.picture), c.box);
}

// Moves every other object out of the way and the sought object, whichever
// the random order put first, to `middle` (screen pixels) of the scene, so a
// tap beside it always lands on the scene (not off its edge, nor on the
// panel).
void aloneInTheMiddle(Game& game, GuessItem& entry, rt::Point middle) {
    // The others are pushed far to the left rather than removed, so the scene's list and its order
    // stay as they were. Items without a picture are skipped.
    for (SceneItem* item : game.sceneItems())
        if (item != entry.sceneItem && item->gfx()) item->gfx()->setX(-5000);
    rt::Image* picture = entry.sceneItem->gfx();
    ASSERT_NE(picture->parent(), nullptr);
    // A picture's position is measured in its parent's units, so the screen point is converted
    // before it is used.
    const rt::Point local = picture->parent()->globalToLocal(middle);
    const rt::Rectangle before = picture->bounds();
    // Shifts by the distance between the bounds' centre and the goal, so the picture's pivot does
    // not matter. With the centre at 100 and the goal at 250, the position grows by 150.
    picture->setPosition(picture->x() + local.x - (before.x + before.width / 2),
                         picture->y() + local.y - (before.y + before.height / 2));
    // Measured again on the screen, as the tests aim from this point. The checks are fatal, but
    // they leave only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const rt::Rectangle r = picture->getBounds(nullptr);
    ASSERT_NEAR(r.x + r.width / 2, middle.x, 1);
    ASSERT_NEAR(r.y + r.height / 2, middle.y, 1);
}

TEST_F(GamePlayTest, ATapNextToASmallObjectFindsIt) {
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    // Shrink one sought picture to 20 x 20 units about its centre.
    GuessItem* entry = sought(*game).front();
    rt::Image* picture = entry->sceneItem->gfx();
    picture->setScale(20.0f / picture->texture()->width());
    picture->setScaleY(20.0f / picture->texture()->height());
    ASSERT_NEAR(picture->bounds().width, 20, 0.01);
    const rt::Point middle{200, 300};
    ASSERT_NO_FATAL_FAILURE(aloneInTheMiddle(*game, *entry, middle));

    // 35 units right of the centre: outside the picture, inside the box.
    const rt::Sprite* c = game->container();
    // The box of a side of 20 is 80 long, so it reaches 40 units from the centre and 35 lies
    // within it. The container's scale turns units into screen pixels.
    tapAt({middle.x + 35 * c->scaleX(), middle.y});
    EXPECT_TRUE(entry->alreadyFound);
    EXPECT_FALSE(entry->sceneItem->isOn);
    EXPECT_EQ(game->score(), 50);
}

TEST_F(GamePlayTest, ATapFarFromASmallObjectIsAMiss) {
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    GuessItem* entry = sought(*game).front();
    rt::Image* picture = entry->sceneItem->gfx();
    picture->setScale(20.0f / picture->texture()->width());
    picture->setScaleY(20.0f / picture->texture()->height());
    const rt::Point middle{200, 300};
    ASSERT_NO_FATAL_FAILURE(aloneInTheMiddle(*game, *entry, middle));
    const rt::Sprite* c = game->container();
    // 45 units lie beyond the 40 that the widened box reaches, and with the other objects out of
    // the way nothing else can take the tap.
    tapAt({middle.x + 45 * c->scaleX(), middle.y});
    EXPECT_FALSE(entry->alreadyFound);
    EXPECT_EQ(game->wrongGuessNu(), 1);
}

TEST_F(GamePlayTest, OverlappingBoxesFindTheObjectEarlierInTheSceneData) {
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    std::vector<GuessItem*> entries = sought(*game);
    ASSERT_GE(entries.size(), 2u);
    // Order two sought objects as the scene data does.
    auto indexOf = [&](const SceneItem* s) {
        // Position in the scene's own list, the order in which a tap is tested against the
        // objects.
        const auto& all = game->sceneItems();
        return std::find(all.begin(), all.end(), s) - all.begin();
    };
    GuessItem* earlier = entries[0];
    GuessItem* later = entries[1];
    // The panel's order is random, so the two may need swapping to match the scene data.
    if (indexOf(later->sceneItem) < indexOf(earlier->sceneItem)) std::swap(earlier, later);
    // The earlier one alone in the middle of the scene, and the later one
    // drawn right on top of it.
    const rt::Point middle{200, 300};
    ASSERT_NO_FATAL_FAILURE(aloneInTheMiddle(*game, *earlier, middle));
    rt::Image* a = earlier->sceneItem->gfx();
    rt::Image* b = later->sceneItem->gfx();
    // This has to come after aloneInTheMiddle(), which has just pushed this picture out to -5000
    // with the others.
    b->setPosition(a->x(), a->y());
    tapAt(middle);
    EXPECT_TRUE(earlier->alreadyFound);
    EXPECT_FALSE(later->alreadyFound);
}

// ---------------------------------------------------------------- ends

TEST_F(GamePlayTest, TheNinthFindOnEasyEndsTheLevelWonAfter1300Ms) {
    // Progress equal to the level played, so winning level 4 moves it on; the test expects 5
    // below.
    Root::LEVELS_PLAYED = 4;
    Root::NUM_LEVELS_UNLOCKED = 26;
    Game* game = openLevel(4, "easy");
    ASSERT_NE(game, nullptr);
    // Nine finds at 50 points each give the 450 expected below.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(findOne(*game)) << i;
    EXPECT_TRUE(game->levelEnding());
    EXPECT_TRUE(game->won());
    EXPECT_EQ(game->score(), 450);
    EXPECT_EQ(Root::LEVELS_PLAYED, 5);
    EXPECT_EQ(game->bonusOverlay(), nullptr);
    // 1250 ms are 75 frames and the next 100 ms are 6 more. The delay of 1300 ms is 78 frames, so
    // the result must be missing at the first check and present at the second.
    runMs(1250);
    EXPECT_EQ(game->gameOverOverlay(), nullptr);
    EXPECT_FALSE(game->isGameOver());
    runMs(100);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    EXPECT_TRUE(game->gameOverOverlay()->won());
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(game->bonusOverlay(), nullptr);
}

TEST_F(GamePlayTest, TheNinthFindOnNormalOpensTheBonusRound) {
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    GamePanel* panel = game->gamePanel();
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(findOne(*game)) << i;
    EXPECT_FALSE(game->levelEnding());
    // The countdown stands still through the announcement; the flag on the panel keeps the
    // activation below from starting it again.
    EXPECT_TRUE(panel->pausedToStartBonusRound);
    EXPECT_FALSE(panel->timeCounter->running());
    // Deactivation and activation meanwhile do not restart the countdown.
    harness->app->stage().dispatchEventWith(rt::EventType::DEACTIVATE);
    harness->app->stage().dispatchEventWith(rt::EventType::ACTIVATE);
    EXPECT_FALSE(panel->timeCounter->running());
    runMs(1250);
    EXPECT_EQ(game->bonusOverlay(), nullptr);
    runMs(100);
    BonusModeOverlay* bonus = game->bonusOverlay();
    ASSERT_NE(bonus, nullptr);
    runMs(1000);  // its fade-in

    // Wave 1: one object worth (1 + 1) x 50 / 2; wave 2: two worth 75 each.
    tap(bonus->continueButton());
    // Closing the announcement takes effect within the tap itself: no frame is run before bonus
    // mode and the countdown are checked.
    EXPECT_EQ(game->bonusOverlay(), nullptr);
    EXPECT_TRUE(game->bonusMode());
    EXPECT_TRUE(panel->timeCounter->running());
    ASSERT_EQ(sought(*game).size(), 1u);
    const int before = game->score();
    ASSERT_TRUE(findOne(*game));
    EXPECT_EQ(game->score(), before + 50);
    // Clearing the single object of the first wave opens the second at once, with no frames in
    // between.
    ASSERT_EQ(sought(*game).size(), 2u);
    ASSERT_TRUE(findOne(*game));
    EXPECT_EQ(game->score(), before + 50 + 75);
}

TEST_F(GamePlayTest, BonusFindsAreWorthMoreWithEachWave) {
    struct Case {
        int scoreIncrement;
        int wave;
        int value;
    };
    // The value is the wave plus one, times the increment, halved and cut to a whole number: (2 +
    // 1) x 75 / 2 = 112.5 gives 112, and (4 + 1) x 100 / 2 gives 250.
    const Case cases[] = {{50, 1, 50}, {50, 2, 75}, {75, 2, 112}, {75, 3, 150}, {200, 3, 400}, {100, 4, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scoreIncrement) + " wave " + std::to_string(c.wave));
        // While wave k is shown the panel says k + 1.
        EXPECT_EQ(Game::bonusValue(c.wave + 1, c.scoreIncrement), c.value);
    }
}

TEST_F(GamePlayTest, ScoresGoToTheBoardOfThePlayMode) {
    const std::pair<const char*, const char*> boards[] = {
        {"normal", "picture"}, {"text", "word"}, {"silhouette", "silhouette"}, {"random", "random"}};
    for (auto [mode, board] : boards) EXPECT_EQ(Game::scoreboardFor(mode), board) << mode;
}

TEST_F(GamePlayTest, TheCountdownRunningOutFailsTheLevelAndReports) {
    enterWrapper();
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(findOne(*game));
    // Forgets the calls made while the level opened, so the exact list below holds just what its
    // end sends.
    host->calls.clear();
    runOutTheCountdown(*game);
    ASSERT_TRUE(game->levelEnding());
    EXPECT_FALSE(game->won());
    // Inside the host the log lines go to the host's log.
    EXPECT_EQ(hostLog.back(), "Game failed 5 normal normal");
    // The order is part of the check: the score is submitted before the end of the game is
    // reported.
    EXPECT_EQ(hostStates(), (std::vector<std::string>{"submitScore", "game_end"}));
    const auto submitted = host->callsTo("submitScore");
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0][0].asText(), "picture");
    EXPECT_EQ(submitted[0][1].asNumber(), 50);
    runMs(1250);
    EXPECT_EQ(game->gameOverOverlay(), nullptr);
    runMs(100);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    EXPECT_FALSE(game->gameOverOverlay()->won());
}

// ---------------------------------------------------------------- the end has begun

TEST_F(GamePlayTest, AfterATimeOutFindsNoLongerCountButMissesDo) {
    enterWrapper();
    // Set as for a win on level 4, so that a find wrongly counted after the end would show as
    // progress of 5.
    Root::LEVELS_PLAYED = 4;
    Root::NUM_LEVELS_UNLOCKED = 26;
    Root::GAME_SCORE = 400;
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    runOutTheCountdown(*game);
    ASSERT_TRUE(game->levelEnding());
    // Every sought object tapped after the end: nothing found, no level opened.
    for (GuessItem* g : sought(*game)) {
        auto p = pointFinding(*game, *g->sceneItem);
        if (p) tapAt(*p);
    }
    // All nine are still open. The unchanged score also shows that these taps were not judged as
    // misses, since each pair of misses would have cost 25.
    EXPECT_EQ(sought(*game).size(), 9u);
    EXPECT_EQ(game->score(), 400);
    EXPECT_EQ(Root::LEVELS_PLAYED, 4);
    // Two misses still cost the penalty: the result shows it, the submitted
    // score does not.
    miss(*game);
    miss(*game);
    EXPECT_EQ(game->score(), 375);
    // Past the 1300 ms delay; the result reads the score at this moment, after the penalty, while
    // the submission was made when the countdown ended.
    runMs(1400);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    EXPECT_EQ(game->bonusOverlay(), nullptr);
    EXPECT_EQ(host->callsTo("submitScore").size(), 1u);
    EXPECT_EQ(host->callsTo("submitScore")[0][1].asNumber(), 400);
    // The result opened once and paid once: floor(375 / 100) coins.
    runMs(3000);
    EXPECT_EQ(descendants<GameOverOverlay>(*game).size(), 1u);
    // 375 / 100 is 3.75, cut to 3. Paying from the submitted 400 would give 4, so this also shows
    // which score is paid.
    EXPECT_EQ(Root::numTokens(), 3);
    EXPECT_EQ(GameOverOverlay::AD_COUNTER, 1);
}

TEST_F(GamePlayTest, TheEndOfTheBonusRoundEndsTheLevelOnce) {
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(findOne(*game));
    runMs(1400);
    ASSERT_NE(game->bonusOverlay(), nullptr);
    // Lets the overlay finish fading in before its button is tapped.
    runMs(1000);
    tap(game->bonusOverlay()->continueButton());
    ASSERT_TRUE(game->bonusMode());
    // The bonus round drains fast: let it time out.
    runOutTheCountdown(*game);
    ASSERT_TRUE(game->levelEnding());
    EXPECT_TRUE(game->won());
    // Its remaining objects no longer count.
    const int score = game->score();
    // findOne() returns true for any tap it sends, so the score is compared as well. The check
    // passes when nothing can be hit or when the hit scores nothing.
    EXPECT_FALSE(findOne(*game) && game->score() != score);
    runMs(1400);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    EXPECT_TRUE(game->gameOverOverlay()->won());
}

// ---------------------------------------------------------------- answers

TEST_F(GamePlayTest, TryAgainKeepsScoreAndHintsAndMainMenuResetsThem) {
    Root::GAME_SCORE = 200;
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    HintButton* hint = game->gamePanel()->hintButton();
    ASSERT_NE(hint, nullptr);
    tap(hint);
    // A level starts with ten hints here, and the one used leaves nine. Ten is also what the main
    // menu restores further down.
    EXPECT_EQ(Root::HINTS_NORMAL, 9);
    ASSERT_TRUE(findOne(*game));
    runOutTheCountdown(*game);
    runMs(1400);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    runMs(1000);
    MenuButton* again = buttonLabelled(*game->gameOverOverlay(), GameOverOverlay::TRY_AGAIN_LABEL);
    ASSERT_NE(again, nullptr);
    // The token tells whether the old screen is gone without touching it. After the tap game may
    // not be used any more, and comparing addresses would prove nothing, since a new screen can
    // get the same one.
    rt::LifeToken failed = game->lifeToken();
    tap(again);
    Game* retry = current();
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(failed.expired());  // a new screen for the same level
    // The find made in the failed try is not carried over: that level ended at 250, yet the stored
    // score is still the 200 it began with.
    EXPECT_EQ(Root::GAME_SCORE, 200);
    EXPECT_EQ(Root::HINTS_NORMAL, 9);
    ASSERT_TRUE(harness->runUntil([&] { return retry->levelStarted(); }, 900));
    EXPECT_EQ(retry->currentLevel(), 4);
    EXPECT_EQ(retry->score(), 200);

    runOutTheCountdown(*retry);
    // Covers the 1300 ms before the result and about a second more for it to appear in full.
    runMs(2400);
    ASSERT_NE(retry->gameOverOverlay(), nullptr);
    // Leaves the level, so retry is stale from here on; the checks below go through current() and
    // the static fields.
    tap(buttonLabelled(*retry->gameOverOverlay(), GameOverOverlay::MAIN_MENU_LABEL));
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_EQ(Root::GAME_SCORE, 0);
    EXPECT_EQ(Root::HINTS_NORMAL, 10);
    EXPECT_EQ(Root::HINTS_HARD, 10);
}

TEST_F(GamePlayTest, NextLevelCarriesTheScoreShownAtTheEnd) {
    Root::LEVELS_PLAYED = 4;
    Root::NUM_LEVELS_UNLOCKED = 26;
    Root::GAME_SCORE = 100;
    Game* game = openLevel(4, "easy");
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(findOne(*game));
    runMs(1400);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    runMs(1000);
    tap(buttonLabelled(*game->gameOverOverlay(), GameOverOverlay::NEXT_LEVEL_LABEL));
    // The finished screen was cleaned up before Root read its score.
    Game* next = current();
    ASSERT_NE(next, nullptr);
    // 100 at the start plus nine finds at 50 make 550. Unlike after a failure, the points of the
    // level are kept.
    EXPECT_EQ(Root::GAME_SCORE, 550);
    EXPECT_EQ(Root::CURRENT_GAME_LEVEL, 5);
    ASSERT_TRUE(harness->runUntil([&] { return next->levelStarted(); }, 900));
    EXPECT_EQ(next->score(), 550);
}

// ---------------------------------------------------------------- hints

TEST_F(GamePlayTest, AHintOnAZoomedViewZoomsOutThenWobbles) {
    Game* game = openLevel(4, "easy");
    ASSERT_NE(game, nullptr);
    ZoomAndPanWrapper* zoom = game->zoomAndPan();
    rt::Sprite* c = game->container();
    const float fitScale = c->scaleX();
    // Two steps in bring the view clearly past the fitted scale, so the hint has something to zoom
    // out of.
    wheel({240, 300}, 1);
    wheel({240, 300}, 1);
    ASSERT_TRUE(zoom->outOfFitBounds);
    ASSERT_GT(c->scaleX(), fitScale);

    tap(game->gamePanel()->hintButton());
    // The view is partly back and nothing may turn yet: a wobble that began now would be seen on a
    // moving scene.
    runMs(300);
    EXPECT_GT(c->scaleX(), fitScale);  // still on its way
    for (GuessItem* g : sought(*game)) EXPECT_FLOAT_EQ(g->sceneItem->gfx()->rotation(), 0);
    // 650 ms after the tap the zoom-out is over. Scale and both coordinates must match the fitted
    // layout, not just come near it.
    runMs(350);
    EXPECT_FLOAT_EQ(c->scaleX(), static_cast<float>(zoom->minScale));
    EXPECT_FLOAT_EQ(c->x(), game->contentPosRect().x);
    EXPECT_FLOAT_EQ(c->y(), game->contentPosRect().y);
    EXPECT_FALSE(zoom->outOfFitBounds);
    runMs(100);
    int wobbling = 0;
    // Counts the sought pictures that are turned; a hint points at a single object.
    for (GuessItem* g : sought(*game)) wobbling += g->sceneItem->gfx()->rotation() != 0;
    EXPECT_EQ(wobbling, 1);
}

// ---------------------------------------------------------------- pause

TEST_F(GamePlayTest, TheGearPausesAndResumeGoesOn) {
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    GamePanel* panel = game->gamePanel();
    tap(panel->gearButton());
    InGameMenuOverlay* menu = game->menuOverlay();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(panel->timeCounter->running());
    // Losing and regaining the focus behind the menu leaves the countdown
    // paused and the panel frozen: the game still shows "paused".
    const int ticksBefore = panel->timeCounter->currentCount();
    // Activation normally lets the countdown go on, so the pair of events would undo the pause if
    // the game did not remember it.
    harness->app->stage().dispatchEventWith(rt::EventType::DEACTIVATE);
    harness->app->stage().dispatchEventWith(rt::EventType::ACTIVATE);
    EXPECT_FALSE(panel->timeCounter->running());
    // The panel is frozen through the parent of the gear button, so a tap behind the menu cannot
    // open a second one.
    EXPECT_FALSE(panel->gearButton()->parent()->touchable());
    runMs(800);
    EXPECT_EQ(panel->timeCounter->currentCount(), ticksBefore);
    tap(menu->button(3));  // "Resume Game"
    // Gives the menu time to close; the countdown and the panel are checked once it is gone.
    runMs(800);
    EXPECT_EQ(game->menuOverlay(), nullptr);
    EXPECT_TRUE(panel->timeCounter->running());
    EXPECT_TRUE(panel->gearButton()->parent()->touchable());

    tap(panel->gearButton());
    runMs(800);
    ASSERT_NE(game->menuOverlay(), nullptr);
    std::vector<std::string> lines;
    // Installed after the menu has opened, so the first line caught is the one written on leaving.
    // The level runs without the host here, so the line reaches this sink.
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    // Values other than the defaults, so that the resets to 0 and 10 can be seen.
    Root::GAME_SCORE = 300;
    Root::HINTS_NORMAL = 3;
    tap(game->menuOverlay()->button(2));  // "End Game"
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_EQ(Root::GAME_SCORE, 0);
    EXPECT_EQ(Root::HINTS_NORMAL, 10);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Game exit (with menu button) 5 normal normal");
}

// ---------------------------------------------------------------- practice

TEST_F(GamePlayTest, PracticeCountsOnlyTheObjectShownAndEndsWithGoodJob) {
    Game* game = openLevel(4, "easy", "normal", true);
    ASSERT_NE(game, nullptr);
    GamePanel* panel = game->gamePanel();
    SceneItem* first = panel->currentSceneItem;
    ASSERT_NE(first, nullptr);
    // Another sought-looking object is not the one shown: a miss.
    for (SceneItem* other : panel->searchList()) {
        // Skips the object now shown, and list entries that have no picture to tap.
        if (other == first || !other->gfx()) continue;
        const rt::Rectangle r = other->gfx()->getBounds(nullptr);
        const rt::Point centre{r.x + r.width / 2, r.y + r.height / 2};
        // The centre must lie above the panel, and no object that counts may cover it; otherwise
        // the tap would be a find or would not be judged.
        if (centre.y < game->uiRect().y && !pickAt(*game, sceneUnit(*game, int(centre.x), int(centre.y)))) {
            tapAt(centre);
            // One miss is enough. A second would charge the penalty and set the count back to
            // zero, and both checks after it would fail.
            break;
        }
    }
    EXPECT_EQ(game->wrongGuessNu(), 1);
    auto p = pointFinding(*game, *first);
    ASSERT_TRUE(p);
    tapAt(*p);
    EXPECT_EQ(game->score(), 50);
    EXPECT_NE(panel->currentSceneItem, first);

    // Through the whole list: the practice result comes 1300 ms later.
    for (int guard = 0; guard < 40 && panel->currentSceneItem; ++guard) {
        // The shown object changes after each find and becomes null after the last, which ends the
        // loop; the guard of 40 stops a list that does not advance.
        SceneItem* now = panel->currentSceneItem;
        auto at = pointFinding(*game, *now);
        ASSERT_TRUE(at) << now->name;
        tapAt(*at);
        // Three frames between finds, far less than the 1300 ms that the end is measured by.
        runMs(50);
    }
    EXPECT_TRUE(game->levelEnding());
    runMs(1250);
    EXPECT_EQ(game->gameOverOverlay(), nullptr);
    runMs(100);
    ASSERT_NE(game->gameOverOverlay(), nullptr);
    EXPECT_TRUE(game->gameOverOverlay()->trainingMode());
}

// ---------------------------------------------------------------- the host

TEST_F(GamePlayTest, PlayingIsReportedAndTheBannerGoesHalfASecondLater) {
    enterWrapper();
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(hostStates(), std::vector<std::string>{"playing"});
    commands.clear();
    // 400 ms are 24 frames and 200 ms are 12 more, so the removal due at 500 ms, frame 30, falls
    // between the two checks.
    runMs(400);
    EXPECT_EQ(commandCount("ktRemoveAd"), 0);
    runMs(200);
    EXPECT_EQ(commandCount("ktRemoveAd"), 1);
}

TEST_F(GamePlayTest, TheTimedBannerRemovalSurvivesTheBridgeGoing) {
    enterWrapper();
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    std::vector<std::string> lines;
    // Installed before the bridge is closed, so no line about it is lost.
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    DARareVIR::hostDispose();
    // Leaves the level before the half second is over. The timed step still runs, although both
    // the screen and the bridge are gone by then, and it must end in a log line instead of a call.
    root->loadPageByID(PageId::MAIN_MENU);
    runMs(700);
    bool skipped = false;
    for (const std::string& l : lines) skipped |= l.find("removeAd skipped") != std::string::npos;
    EXPECT_TRUE(skipped);
}

// ---------------------------------------------------------------- tear-down

TEST_F(GamePlayTest, ALeftScreenRunsNoneOfItsStepsListenersOrTweens) {
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    // Taken while the screen lives; later it is the one way to ask about it, as game is stale
    // after the back key.
    rt::LifeToken life = game->lifeToken();
    // A hint's zoom-out running and the bonus announcement pending.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(findOne(*game));
    wheel({240, 300}, 1);
    tap(game->gamePanel()->hintButton());
    // Makes sure a tween is really running; without it the test would pass while proving nothing
    // about tweens.
    ASSERT_TRUE(harness->app->juggler().objectCount() > 0);
    // The ninth find on "normal" schedules the bonus announcement, so a delayed step is now
    // pending beside the tween.
    ASSERT_TRUE(findOne(*game));
    ASSERT_TRUE(game->delayedStepPending());
    root->navigateBack();  // leaves the level by the back key
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    runMs(3000);
    // 3000 ms is well past the 1300 ms delay, so an announcement that outlived its level would be
    // here by now.
    for (const auto& child : root->children()) EXPECT_EQ(dynamic_cast<BonusModeOverlay*>(child.get()), nullptr);
    // No key, activation or wheel listener of the level is left on the stage.
    keyUp(SDLK_n);
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    EXPECT_FALSE(harness->app->stage().hasEventListener(rt::EventType::KEY_UP));
    EXPECT_FALSE(harness->app->stage().hasEventListener(rt::EventType::MOUSE_WHEEL));
    // No check follows these two. They are sent so that a listener left over from the freed screen
    // would be run and fail the test by its effects.
    harness->app->stage().dispatchEventWith(rt::EventType::ACTIVATE);
    wheel({240, 300}, 1);
}

TEST_F(GamePlayTest, AnObjectUnderTheForegroundIsFoundThroughIt) {
    Game* game = openLevel(2, "normal");
    ASSERT_NE(game, nullptr);
    // Dismiss the story.
    root->navigateBack();
    // The back key closes the story and not the level here, so the same game goes on; wait until
    // it is in play before tapping.
    ASSERT_TRUE(harness->runUntil([&] { return game->playing(); }, 120));
    SceneItem* fg = nullptr;
    for (SceneItem* s : game->sceneItems())
        if (s->itemType == SceneItem::ITEM_TYPE_FOREGROUND) fg = s;
    ASSERT_NE(fg, nullptr);
    ASSERT_NE(fg->gfx(), nullptr);
    // One sought object moved under the foreground's middle.
    GuessItem* entry = sought(*game).front();
    rt::Image* picture = entry->sceneItem->gfx();
    const rt::Rectangle f = fg->gfx()->bounds();
    picture->setPosition(f.x + f.width / 2, f.y + f.height / 2);
    auto p = pointFinding(*game, *entry->sceneItem);
    ASSERT_TRUE(p);
    // pointFinding() may return any pixel of the sought picture, even one beside the foreground.
    // This makes sure the tap goes through the foreground.
    ASSERT_TRUE(fg->gfx()->getBounds(nullptr).contains(*p));
    tapAt(*p);
    EXPECT_TRUE(entry->alreadyFound);
}

TEST_F(GamePlayTest, ThePreviewSlidesUpOnThePanelAndEachSceneTapHidesIt) {
    Game* game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    rt::Sprite* preview = game->scaledUpGFX();
    // A copy, so the entries stay at hand whatever the panel does with its own list.
    std::vector<GuessItem*> entries = game->gamePanel()->items2guess_arr;
    GuessItem* first = entries.front();
    GuessItem* last = entries.back();
    tap(first);
    EXPECT_TRUE(preview->visible());
    EXPECT_EQ(game->previewedItem(), first);
    runMs(300);
    // The preview is placed by its centre, so half its height above the panel's top edge means
    // that it stands on the panel.
    EXPECT_NEAR(preview->y(), game->uiRect().y - preview->height() / 2, 0.5);
    ASSERT_NE(preview->getChildByName("bgGFX"), nullptr);
    ASSERT_NE(preview->getChildByName("img"), nullptr);
    // Index 0 is drawn first, so the backdrop lies behind the picture.
    EXPECT_EQ(preview->getChildIndex(preview->getChildByName("bgGFX")), 0);

    // Another entry swaps it in place; near the right edge it keeps clear.
    tap(last);
    EXPECT_EQ(game->previewedItem(), last);
    runMs(300);
    const rt::Rectangle r = preview->getBounds(nullptr);
    // The screen is 480 wide; the entry's padding has to stay free on the right, with half a pixel
    // allowed for rounding.
    EXPECT_LE(r.right(), 480 - last->padding + 0.5);

    // The same entry again slides it down and hides it.
    tap(last);
    EXPECT_EQ(game->previewedItem(), nullptr);
    runMs(300);
    EXPECT_FALSE(preview->visible());

    tap(first);
    EXPECT_TRUE(preview->visible());
    // A tap on the scene hides the preview at once, with no frames run before the check, while a
    // second tap on the entry lets it slide down first.
    miss(*game);
    EXPECT_FALSE(preview->visible());
    EXPECT_EQ(game->previewedItem(), nullptr);
}

// On "hard" the panel's pictures are turned; the enlarged picture is fitted
// by its turned bounds, so no corner leaves its square, and it still fills it.
TEST_F(GamePlayTest, OnHardTheTurnedPreviewFitsItsSquare) {
    Game* game = openLevel(6, "hard");
    ASSERT_NE(game, nullptr);
    rt::Sprite* preview = game->scaledUpGFX();
    int turned = 0;
    // Iterates over a copy, because the taps act on the panel that owns the list.
    for (GuessItem* entry : std::vector<GuessItem*>(game->gamePanel()->items2guess_arr)) {
        tap(entry);
        runMs(300);
        ASSERT_EQ(game->previewedItem(), entry);
        const rt::DisplayObject* img = preview->getChildByName("img");
        ASSERT_NE(img, nullptr);
        // The remainder by a quarter turn is the distance from the nearest upright position. Turns
        // of 0, 90 or 180 degrees give about 0, while 45 degrees gives 0.785 and is counted.
        turned += std::fabs(std::remainder(img->rotation(), 3.14159265f / 2)) > 0.1f;
        const double side = entry->itemZoomSize * (480 / 480.0);
        const rt::Rectangle r = img->bounds();
        // The picture is fitted by its bounds in whole units: the cut-off
        // fraction of a unit may stick out, one picture pixel at the
        // preview's scale at most.
        const double unit = std::fabs(img->scaleX());
        EXPECT_LE(r.width, side + unit + 0.01) << entry->name();
        EXPECT_LE(r.height, side + unit + 0.01) << entry->name();
        const rt::Rectangle backdrop = preview->getChildByName("bgGFX")->bounds();
        EXPECT_TRUE(backdrop.x <= r.x && backdrop.y <= r.y && r.right() <= backdrop.right() &&
                    r.bottom() <= backdrop.bottom())
            << entry->name();
        // The lower limit: without it a picture drawn far too small would pass the checks above.
        EXPECT_GE(std::max(r.width, r.height), side - 1.5) << entry->name();
        EXPECT_NEAR(r.x + r.width / 2, 0, 0.5);
        EXPECT_NEAR(r.y + r.height / 2, 0, 0.5);
    }
    EXPECT_GT(turned, 0);  // some pictures stand at 45 degrees
}

}  // namespace
}  // namespace ho

// ------------------------------------------------------------ name fitting

namespace ho {
namespace {

// The size search a name's box used before it halved the range: every size
// tried in turn from the one asked for down.
GuessItemTextField::Fit fitByScanning(const std::string& text, int asked, bool hyphenate, double usableW,
                                      double usableH) {
    rt::TextFormat fmt;
    fmt.font = rt::Fonts::CORBEL;
    fmt.size = asked;
    fmt.bold = true;
    fmt.color = 0xFFFFFF;
    fmt.align = rt::HAlign::Center;
    fmt.verticalAlign = rt::VAlign::Center;
    fmt.wordWrap = false;
    GuessItemTextField::Fit fit;
    // Here just the width decides; usableH plays no part. Sizes run down to 70 percent of the one
    // asked for, from 50 to 35 for instance.
    if (hyphenate) {
        const int smallest = std::max(1, rt::toInt32(asked * 0.7));
        for (int size = asked; size >= smallest; --size) {
            fmt.size = size;
            bool broken = false;
            fit.lines = Hyphenation::wrap(
                text, usableW,
                [&fmt](std::string_view s) { return static_cast<double>(rt::TextLayout(std::string(s), fmt).textWidth()); },
                &broken);
            fit.size = size;
            // The first size at which no word had to be broken is the answer. If there is none,
            // the last try stays in fit: the smallest size, with its broken lines.
            if (!broken) break;
        }
        return fit;
    }
    fit.lines = {text};
    int size = asked;
    // On one line both width and height must fit. Size 1 is taken without being measured, so the
    // search ends even when nothing fits.
    for (; size > 1; --size) {
        fmt.size = size;
        rt::TextLayout probe(text, fmt);
        if (probe.textWidth() <= usableW && probe.textHeight() <= usableH) break;
    }
    fit.size = size;
    return fit;
}

// The set drops names that occur in several scenes and sorts the rest, so the run is the same each
// time. Backgrounds are left out.
std::vector<std::string> packagedObjectNames() {
    pugi::xml_document doc;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. If the file
    // does not load, the list comes back empty and the caller's size check stops the test.
    EXPECT_TRUE(doc.load_file(CM_CONTENT_DIR "/game/sceneData.xml"));
    std::set<std::string> names;
    for (pugi::xml_node scene : doc.child("scenes").children("scene"))
        for (pugi::xml_node item : scene.children("item"))
            if (std::string(item.attribute("type").as_string()) != "background")
                names.insert(item.attribute("name").as_string());
    return {names.begin(), names.end()};
}

}  // namespace

TEST_F(GamePlayTest, EveryPackagedNameGetsTheSizeAndLinesATryOfEverySizeGives) {
    const std::vector<std::string> names = packagedObjectNames();
    ASSERT_GT(names.size(), 50u);
    std::set<int> boxes;
    for (auto [w, h] : std::vector<std::pair<int, int>>{{480, 800}, {720, 1280}, {768, 1024}, {1280, 800}, {1024, 600}}) {
        // SetUp() has already started one application, so each size first closes the one before
        // it. The last one is closed by the regular TearDown().
        TearDown();
        start(w, h);
        Game* game = openLevel(0, "normal", "text", true);
        ASSERT_TRUE(game && game->gamePanel()) << w << "x" << h;
        // The panel's entry and the enlarged preview.
        boxes.insert(game->gamePanel()->itemSize);
        // The size of the enlarged preview depends on the scale, which start() has just set for
        // this screen, so it is read inside the loop.
        boxes.insert(rt::toInt32(120 * Engine::SCALE));
    }
    // A set keeps equal sizes once; fewer than three different boxes would make the comparison too
    // narrow to mean much.
    ASSERT_GE(boxes.size(), 3u);
    int shrunk = 0;
    for (int box : boxes) {
        const double usable = box - 2 * GuessItemTextField::kGutter;
        for (const std::string& name : names) {
            // Counts code points and not bytes, so an accented letter counts as one in the limits
            // below.
            const std::size_t len = rt::TextLayout::countCodePoints(name);
            // Longer names start smaller. In a box of 100, a name of 12 characters asks for 32,
            // one of 14 for 30 and one of 15 or more for 25.
            const int asked = std::max(1, rt::toInt32(len < 13 ? rt::toInt32(box * 0.32)
                                                     : len < 15 ? rt::toInt32(box * 0.3)
                                                                : rt::toInt32(box * 0.25)));
            const bool hyphenate = len > 7;
            const GuessItemTextField::Fit want = fitByScanning(name, asked, hyphenate, usable, usable);
            const GuessItemTextField::Fit got =
                GuessItemTextField::fitText(name, rt::Fonts::CORBEL, true, asked, hyphenate, usable, usable);
            EXPECT_EQ(got.size, want.size) << name << " in a box of " << box;
            EXPECT_EQ(got.lines, want.lines) << name << " in a box of " << box;
            // Counts the names that did not fit at the size asked for, where the search had to
            // work.
            shrunk += want.size < asked;
        }
    }
    // The table reaches the halving search, not only sizes that fit at once.
    EXPECT_GT(shrunk, 0);
    std::printf("  %zu names in boxes of %zu sizes, %d shrunk\n", names.size(), boxes.size(), shrunk);
}

}  // namespace ho
