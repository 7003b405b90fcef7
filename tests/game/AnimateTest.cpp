// Tweens, delayed calls and timers started on a display object end with it.
#include "GameHarness.hpp"

#include "hidden_objects/utils/Animate.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using ho::anim::TweenSetup;

// Only the object itself names the owner: a pointer, a token or nothing
// at all does not compile.
static_assert(!std::is_invocable_v<decltype(ho::anim::tween), rt::Sprite*, double, TweenSetup>);
static_assert(!std::is_invocable_v<decltype(ho::anim::tween), const void*, double, TweenSetup>);
static_assert(!std::is_invocable_v<decltype(ho::anim::setTimeout), rt::LifeToken, double, std::function<void()>>);
static_assert(std::is_invocable_v<decltype(ho::anim::tween), rt::Sprite&, double, TweenSetup>);

TEST(Animate, WhatIsStartedOnAnObjectEndsWithIt) {
    test::GameHarness game;
    rt::Stage& stage = game.app->stage();
    struct Started {
        const char* what;
        std::function<void(rt::Sprite&, int&)> start;
    };
    const Started cases[] = {
        {"tween",
         [](rt::Sprite& s, int& ran) {
             ho::anim::tween(s, 0.5, [&s, &ran](rt::Tween& t) {
                 t.animate([&s] { return s.alpha(); }, [&s, &ran](float v) { s.setAlpha(v), ++ran; }, 0.0f);
                 t.setOnComplete([&ran] { ++ran; });
             });
         }},
        {"delayed call", [](rt::Sprite& s, int& ran) { ho::anim::delayCall(s, 0.5, [&s, &ran] { s.setAlpha(0), ++ran; }); }},
        {"timeout", [](rt::Sprite& s, int& ran) { ho::anim::setTimeout(s, 500, [&s, &ran] { s.setAlpha(0), ++ran; }); }},
        {"interval",
         [](rt::Sprite& s, int& ran) { ho::anim::setInterval(s, 100, [&s, &ran] { s.setAlpha(0), ++ran; }); }},
    };
    for (const Started& c : cases) {
        SCOPED_TRACE(c.what);
        // Alive, it runs.
        int ranAlive = 0;
        rt::Sprite* kept = stage.add(std::make_unique<rt::Sprite>());
        c.start(*kept, ranAlive);
        game.frames(40);
        EXPECT_GT(ranAlive, 0);
        stage.removeChild(kept);
        // Destroyed halfway, it never runs again (under AddressSanitizer a
        // call into the freed object would be reported).
        int ran = 0;
        rt::Sprite* gone = stage.add(std::make_unique<rt::Sprite>());
        c.start(*gone, ran);
        game.frames(3);
        const int before = ran;
        stage.removeChild(gone);
        game.frames(60);
        EXPECT_EQ(ran, before);
    }
}

}  // namespace
