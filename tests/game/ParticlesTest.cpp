/*
 * Checks particle settings, the emitter that runs on them and the burst object that shows it over
 * a picture. The first tests parse XML into a config. The next drive a ParticleSystem directly, in
 * steps of seconds, and read its sparks. The burst tests hang a ParticleAnim in the stage tree and
 * let the application's clock advance it, so they also cover where it stands, how it joins and
 * leaves the clock, and who owns it. Expected counts follow from one rate: maxParticles divided by
 * lifespan gives births per second.
 */
#include "GameHarness.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/Particles.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace ho {
namespace {

// The result of load_string is dropped on purpose of use: malformed text still reaches fromXml,
// which the test of broken descriptions relies on.
ParticleEmitterConfig parse(const char* xml) {
    pugi::xml_document doc;
    doc.load_string(xml);
    return ParticleEmitterConfig::fromXml(doc);
}

// Sparks that stay where they are born, so birth places can be checked.
ParticleEmitterConfig still(int maxParticles = 40, double life = 1.0) {
    ParticleEmitterConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = life;
    c.speed = c.speedVariance = 0;
    c.gravityX = c.gravityY = 0;
    return c;
}

class ParticlesTest : public ::testing::Test {
protected:
    // The fixed seed makes births fall in the same places on every run, so bounds on random
    // positions give repeatable results.
    void SetUp() override {
        m_game = std::make_unique<test::GameHarness>(480, 800);
        rt::setRandom(std::make_unique<rt::Random>(1234u));
    }
    // The stage is emptied while the application still exists, because a dying ParticleAnim takes
    // its entry out of the application's juggler.
    void TearDown() override {
        m_game->app->stage().removeChildren();
        m_game.reset();
        rt::setRandom(nullptr);
    }

    rt::Stage& stage() { return m_game->app->stage(); }
    // Frames of the game's display clock.
    void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.35 s is 21 frames even if the product comes
        // out as 20.999. The application's clock takes milliseconds, while
        // ParticleSystem::advanceTime takes seconds.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) m_game->app->advance(1000.0 / 60.0);
    }

    std::unique_ptr<test::GameHarness> m_game;
};

// ------------------------------------------------------------ description

TEST_F(ParticlesTest, ReadsTheDesignerFormat) {
    const ParticleEmitterConfig c = parse(R"(<particleEmitterConfig>
        <emitterType value="1"/>
        <maxParticles value="120"/>
        <particleLifeSpan value="1.5"/>
        <particleLifespanVariance value="0.25"/>
        <sourcePositionVariance x="7" y="9"/>
        <angle value="270"/>
        <gravity x="3" y="120"/>
        <startColor red="1" green="0.5" blue="0.25" alpha="0.75"/>
        <FinishParticleSizeVariance value="4"/>
        <speed value="fast"/>
        <blendFuncSource value="770"/>
        <blendFuncDestination value="1"/>
      </particleEmitterConfig>)");
    EXPECT_EQ(c.emitterType, ParticleEmitterConfig::Type::Radial);
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_DOUBLE_EQ(c.lifespan, 1.5);
    EXPECT_DOUBLE_EQ(c.lifespanVariance, 0.25);
    EXPECT_DOUBLE_EQ(c.sourceVarianceX, 7);
    EXPECT_DOUBLE_EQ(c.sourceVarianceY, 9);
    EXPECT_DOUBLE_EQ(c.angle, 270);
    EXPECT_DOUBLE_EQ(c.gravityY, 120);
    EXPECT_DOUBLE_EQ(c.startColor.g, 0.5);
    EXPECT_DOUBLE_EQ(c.startColor.a, 0.75);
    EXPECT_DOUBLE_EQ(c.finishSizeVariance, 4) << "names are matched whatever their letter case";
    EXPECT_DOUBLE_EQ(c.speed, 0) << "a number that does not parse reads as 0";
    // Compared with a default-built config instead of a literal, so changing the default does not
    // break the test.
    EXPECT_DOUBLE_EQ(c.startSize, ParticleEmitterConfig{}.startSize) << "a missing setting keeps its default";
    EXPECT_TRUE(c.additive());
}

TEST_F(ParticlesTest, BrokenOrHostileDescriptionsGiveUsableSettings) {
    EXPECT_EQ(parse("<not closed").maxParticles, ParticleEmitterConfig{}.maxParticles);
    EXPECT_EQ(parse(R"(<p><maxParticles value="-5"/></p>)").maxParticles, 0);
    EXPECT_LE(parse(R"(<p><maxParticles value="1e12"/></p>)").maxParticles, 5000);
    // Huge codes convert without overflow (a plain cast is undefined there).
    const ParticleEmitterConfig huge = parse(
        R"(<p><emitterType value="1e300"/><blendFuncSource value="-1e300"/><blendFuncDestination value="nan"/></p>)");
    // An emitter type out of range falls back to Gravity; a blend code that is out of range or not
    // a number reads as 0.
    EXPECT_EQ(huge.emitterType, ParticleEmitterConfig::Type::Gravity);
    EXPECT_EQ(huge.blendFuncSource, 0);
    EXPECT_EQ(huge.blendFuncDestination, 0);
    // A system with no room emits nothing and does not fail.
    ParticleSystem none(parse(R"(<p><maxParticles value="0"/></p>)"), nullptr);
    none.start();
    none.advanceTime(1);
    EXPECT_EQ(none.numParticles(), 0);
}

TEST_F(ParticlesTest, ThePackagedDescriptionIsABurstOfAdditiveSparks) {
    pugi::xml_document doc;
    // Has to stop the test on failure: an unread document would leave the defaults, and the checks
    // below would then say nothing about the packaged file.
    ASSERT_TRUE(doc.load_file((std::string(CM_CONTENT_DIR) + "/ui/particlesConfig.xml").c_str()));
    const ParticleEmitterConfig c = ParticleEmitterConfig::fromXml(doc);
    EXPECT_GT(c.maxParticles, 0);
    EXPECT_GT(c.lifespan, 0);
    EXPECT_TRUE(c.additive());
    EXPECT_TRUE(ParticleEmitterConfig::sparkles().additive());
}

// ----------------------------------------------------------------- system

TEST_F(ParticlesTest, CountNeverExceedsTheMaximum) {
    // Births come at 20 a second, but a spark may live up to 1.5 s, so up to 30 could be alive at
    // once if the maximum did not hold them back. The 240 frames last 4 s, well beyond the longest
    // life.
    ParticleEmitterConfig c = still(20, 1.0);
    c.lifespanVariance = 0.5;
    ParticleSystem system(c, nullptr);
    system.start();
    int most = 0;
    for (int frame = 0; frame < 240; ++frame) {
        system.advanceTime(1.0 / 60);
        ASSERT_LE(system.numParticles(), 20) << "frame " << frame;
        most = std::max(most, system.numParticles());
    }
    EXPECT_EQ(most, 20) << "a running emitter fills its house";
    // A long stall must not release a flood of owed births later.
    system.advanceTime(30);
    EXPECT_LE(system.numParticles(), 20);
}

TEST_F(ParticlesTest, StoppedEmitterLetsItsSparksDieOut) {
    ParticleSystem system(still(30, 0.8), nullptr);
    system.start();
    // Half a second is shorter than the 0.8 s life, so sparks are still alive when the emitter
    // stops. The 60 frames after the stop last 1 s, enough for the youngest to die.
    for (int i = 0; i < 30; ++i) system.advanceTime(1.0 / 60);
    ASSERT_GT(system.numParticles(), 0);
    system.stop();
    EXPECT_FALSE(system.isEmitting());
    int previous = system.numParticles();
    for (int i = 0; i < 60; ++i) {
        system.advanceTime(1.0 / 60);
        ASSERT_LE(system.numParticles(), previous) << "no births after stop";
        previous = system.numParticles();
    }
    EXPECT_EQ(system.numParticles(), 0);
}

TEST_F(ParticlesTest, EmitsOnlyForTheGivenDuration) {
    ParticleSystem system(still(100, 2.0), nullptr);
    system.start(0.5);
    // 24 frames are 0.4 s and the next 12 reach 0.6 s, so the two checks stand clear of the 0.5 s
    // limit on either side.
    for (int i = 0; i < 24; ++i) system.advanceTime(1.0 / 60);
    EXPECT_TRUE(system.isEmitting());
    for (int i = 0; i < 12; ++i) system.advanceTime(1.0 / 60);
    EXPECT_FALSE(system.isEmitting());
    const int born = system.numParticles();
    EXPECT_NEAR(born, 25, 2) << "100 per 2 s for half a second";
    // Sparks live 2 s, so none dies here; an equal count therefore means that none was born
    // either.
    system.advanceTime(0.1);
    EXPECT_EQ(system.numParticles(), born);
}

TEST_F(ParticlesTest, SparksFadeShrinkAndAreDrawnAsImages) {
    ParticleEmitterConfig c = still(10, 1.0);
    // From opaque white to transparent red: alpha and green fall while red stays at 1, which is
    // why green is the channel compared.
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 0, 0, 0};
    c.startSize = 20;
    c.finishSize = 4;
    ParticleSystem system(c, nullptr);
    system.start();
    system.advanceTime(0.1);
    // Stopping keeps the list steady. With no births, and 0.6 s at most of a 1 s life gone, the
    // front spark is the same one in both readings.
    system.stop();
    ASSERT_GT(system.numParticles(), 0);
    // A copy, since the next advanceTime changes the spark in place.
    const Particle first = system.particles().front();
    system.advanceTime(0.5);
    const Particle& later = system.particles().front();
    EXPECT_LT(later.color.a, first.color.a);
    EXPECT_LT(later.color.g, first.color.g);
    EXPECT_LT(later.size, first.size);
    int shown = 0;
    // Counts visible children, not the length of the list, so an image kept hidden would not upset
    // the comparison.
    for (const auto& child : system.children()) shown += child->visible();
    EXPECT_EQ(shown, system.numParticles());
}

TEST_F(ParticlesTest, GravityPullsDownAndAngle270EmitsUp) {
    ParticleEmitterConfig c = still(50, 1);
    c.speed = 100;
    // The y axis points down, so 270 degrees means towards negative y.
    c.angle = 270;
    ParticleSystem up(c, nullptr);
    up.start();
    up.advanceTime(0.05);
    up.stop();
    // At 100 px a second, 0.1 s carries each spark about 10 px up, twice the distance asked for
    // below.
    up.advanceTime(0.1);
    // Without this check the loop below would pass on an empty list.
    ASSERT_GT(up.numParticles(), 0);
    for (const Particle& p : up.particles()) EXPECT_LT(p.y, -5);

    ParticleEmitterConfig g = still(50, 1);
    g.gravityY = 200;
    ParticleSystem falling(g, nullptr);
    falling.start();
    falling.advanceTime(0.05);
    falling.stop();
    // Falling from rest for 0.2 s under a gravity of 200 gives 0.5 * 200 * 0.04 = 4 px, so the
    // limit of 1 leaves slack for how the step is integrated.
    falling.advanceTime(0.2);
    ASSERT_GT(falling.numParticles(), 0);
    for (const Particle& p : falling.particles()) EXPECT_GT(p.y, 1);
}

// ---------------------------------------------------------------- the burst

class BurstOverPicture : public ParticlesTest, public ::testing::WithParamInterface<float> {};

TEST_P(BurstOverPicture, SparksAreBornOverThePicturesRectangleWhateverTheZoom) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    // The zoom and offset belong to the parent shared by picture and burst, so they must cancel
    // out: no expected number below depends on the parameter.
    scene->setScale(GetParam());
    scene->setPosition(-37, 52);
    // A 100 x 40 picture with its pivot at its centre, centred on (300, 200).
    auto* picture = scene->add(std::make_unique<rt::Quad>(100, 40));
    picture->setPivot(50, 20);
    picture->setPosition(300, 200);

    auto* anim = scene->add(std::make_unique<ParticleAnim>(still(200, 3.0), nullptr));
    anim->renderParticles(*picture);
    // The burst stands at the picture's top left corner, not at its pivot: 300 - 50 = 250 and 200
    // - 20 = 180.
    EXPECT_FLOAT_EQ(anim->x(), 250);
    EXPECT_FLOAT_EQ(anim->y(), 180);
    // 200 sparks per 3 s for 0.25 s gives about 16 births, and none is old enough to die.
    runFor(0.25);
    ASSERT_GT(anim->ps->numParticles(), 10);
    double minX = 1e9, maxX = -1e9;
    for (const Particle& p : anim->ps->particles()) {
        // Spark positions are relative to the burst object; adding its own position gives scene
        // coordinates.
        const double sx = anim->x() + p.x, sy = anim->y() + p.y;
        EXPECT_GE(sx, 250);
        EXPECT_LE(sx, 350);
        EXPECT_GE(sy, 180);
        EXPECT_LE(sy, 220);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
    }
    EXPECT_LT(minX, 280) << "born all over the picture, not at one point";
    EXPECT_GT(maxX, 320);
}

INSTANTIATE_TEST_SUITE_P(Particles, BurstOverPicture, ::testing::Values(0.5f, 1.0f, 2.5f));

TEST_F(ParticlesTest, BurstRunsOnTheGameClockForHalfASecond) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    ParticleAnim* anim = ParticleAnim::create(*scene);
    ASSERT_EQ(scene->numChildren(), 1);
    // The picture has no parent here; renderParticles is given it just for its place and size.
    rt::Quad picture(60, 60);
    anim->renderParticles(picture);
    // The checks at 0.3 s and 0.6 s lie on either side of the half-second emission.
    runFor(0.3);
    EXPECT_TRUE(anim->ps->isEmitting());
    EXPECT_GT(anim->ps->numParticles(), 0) << "advanced by the display clock alone";
    runFor(0.3);
    EXPECT_FALSE(anim->ps->isEmitting());
    runFor(3);
    EXPECT_EQ(anim->ps->numParticles(), 0) << "the sparks finish their lives";
}

TEST_F(ParticlesTest, ANewBurstMovesTheSparksStillAlive) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    auto* anim = scene->add(std::make_unique<ParticleAnim>(still(50, 5.0), nullptr));
    rt::Quad a(40, 40), b(40, 40);
    a.setPosition(10, 10);
    b.setPosition(300, 400);
    anim->renderParticles(a);
    // Two births or so at 10 a second, with lives of 5 s, so the front spark is still the same one
    // after the second burst starts.
    runFor(0.2);
    const Particle old = anim->ps->particles().front();
    anim->renderParticles(b);
    EXPECT_FLOAT_EQ(anim->x(), 300);
    EXPECT_FLOAT_EQ(anim->y(), 400);
    // The spark's own x is unchanged, but the object went from 10 to 300, so on the scene the
    // spark moves 290 px with it.
    EXPECT_DOUBLE_EQ(anim->ps->particles().front().x, old.x) << "kept in the moved object's space";
}

TEST_F(ParticlesTest, SizesFollowTheScreenScale) {
    // Set before the ParticleAnim is built, because the scaled sizes are read from its config
    // straight after construction.
    Engine::SCALE = 2;
    ParticleEmitterConfig c;
    c.startSize = 10;
    c.startSizeVariance = 3;
    c.finishSize = 5;
    c.finishSizeVariance = 2;
    ParticleAnim anim(c, nullptr);
    EXPECT_DOUBLE_EQ(anim.ps->config().startSize, 20);
    EXPECT_DOUBLE_EQ(anim.ps->config().finishSize, 10);
    EXPECT_DOUBLE_EQ(anim.ps->config().finishSizeVariance, 4);
    EXPECT_DOUBLE_EQ(anim.ps->config().startSizeVariance, 3) << "kept as described";
}

TEST_F(ParticlesTest, CleanStopsClearsAndLeavesTreeAndClock) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    ParticleAnim* anim = ParticleAnim::create(*scene);
    rt::Quad picture(60, 60);
    anim->renderParticles(picture);
    runFor(0.2);
    const std::size_t clockEntries = m_game->app->juggler().objectCount();
    // clean() hands the object over to the caller. The raw pointer stays usable just as long as
    // `owned` holds it, so the checks on `anim` come before the reset.
    std::unique_ptr<rt::DisplayObject> owned = anim->clean();
    ASSERT_EQ(owned.get(), anim);
    EXPECT_EQ(scene->numChildren(), 0);
    EXPECT_EQ(anim->ps->numParticles(), 0);
    EXPECT_FALSE(anim->ps->isEmitting());
    EXPECT_EQ(m_game->app->juggler().objectCount(), clockEntries - 1);
    owned.reset();
    // Frames run after the object is gone, so an entry left on the clock would be called here.
    runFor(0.1);
}

TEST_F(ParticlesTest, DestroyingItMidBurstLeavesTheClockSafe) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    ParticleAnim* anim = ParticleAnim::create(*scene);
    rt::Quad picture(60, 60);
    anim->renderParticles(picture);
    runFor(0.1);
    const std::size_t clockEntries = m_game->app->juggler().objectCount();
    // The scene owns the burst, so this destroys it without clean(); `anim` must not be used from
    // here on. The count below shows that destruction takes its one entry off the clock.
    scene->removeChildren();
    EXPECT_EQ(m_game->app->juggler().objectCount(), clockEntries - 1);
    runFor(0.2);
}

TEST_F(ParticlesTest, DrawsOnScreen) {
    auto* scene = stage().add(std::make_unique<rt::Sprite>());
    ParticleAnim* anim = ParticleAnim::create(*scene);
    rt::Quad picture(120, 120);
    // Centres the 120 px square on the 480 x 800 screen: 180 + 60 = 240 and 340 + 60 = 400.
    picture.setPosition(180, 340);
    anim->renderParticles(picture);
    // Still inside the half second of emission, so the frame is taken while sparks are being born.
    runFor(0.35);
    ASSERT_TRUE(m_game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/particles_burst.png"));
    m_game->app->render();
    std::vector<Uint32> px(480 * 800);
    ASSERT_EQ(SDL_RenderReadPixels(m_game->app->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 480 * 4),
              0);
    int lit = 0;
    // The mask drops the alpha byte, so an opaque black pixel, 0xFF000000, counts as unlit.
    for (Uint32 p : px) lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 200);
}

}  // namespace
}  // namespace ho
