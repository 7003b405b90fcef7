#pragma once
// Particles: an emitter description in the common particle-designer XML
// format, a system that runs it, and the burst of sparks shown over an
// object when the player finds it.
//
// The description's root element holds one child per setting, each with a
// "value" attribute (or x/y, or red/green/blue/alpha): emitterType (0 gravity,
// 1 radial), maxParticles, particleLifeSpan and its variance, sourcePosition
// and sourcePositionVariance, angle, speed, gravity, radial and tangential
// acceleration, the radial mode's radii and rotation, start and finish
// colours, sizes and rotations with their variances, duration and the two
// GL blend factors. Names are matched without regard to letter case, since
// files in the wild differ there. Positions, angles (degrees, clockwise)
// and gravity are in screen space, y pointing down: an angle of 270 emits
// upwards and a positive gravity y pulls down.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Texture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}
namespace rt {
class Image;
}

namespace ho {

class Config;
class SceneItem;

struct ParticleColor {
    double r = 1, g = 1, b = 1, a = 1;
};

struct ParticleEmitterConfig {
    enum class Type { Gravity = 0, Radial = 1 };

    Type emitterType = Type::Gravity;
    int maxParticles = 50;
    double lifespan = 1, lifespanVariance = 0;
    double sourceX = 0, sourceY = 0, sourceVarianceX = 0, sourceVarianceY = 0;
    double angle = 0, angleVariance = 0;  // degrees
    double speed = 0, speedVariance = 0;
    double gravityX = 0, gravityY = 0;
    double radialAcceleration = 0, radialAccelerationVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor, finishColorVariance{0, 0, 0, 0};
    double startSize = 10, startSizeVariance = 0, finishSize = 10, finishSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;  // degrees
    double duration = -1;  // seconds of emission after start(); negative: until stopped
    int blendFuncSource = 0x0302;       // GL_SRC_ALPHA
    int blendFuncDestination = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    // Reads a description (the document or its root element). Settings that
    // are missing keep their defaults; numbers that do not parse read as 0.
    static ParticleEmitterConfig fromXml(const pugi::xml_node& description);
    // The game's own burst of golden sparks, used when the game ships
    // without a description.
    static ParticleEmitterConfig sparkles();
    static const char* sparklesXml();
    // Whether the blend factors add the particles' light to what lies below.
    bool additive() const;
};

struct Particle {
    double x = 0, y = 0;
    double startX = 0, startY = 0;
    double velocityX = 0, velocityY = 0;
    double radialAcceleration = 0, tangentialAcceleration = 0;
    double emitRadius = 0, emitRadiusDelta = 0, emitRotation = 0, emitRotationDelta = 0;
    double rotation = 0, rotationDelta = 0;  // radians
    double size = 0, sizeDelta = 0;
    ParticleColor color, colorDelta{0, 0, 0, 0};
    double currentTime = 0, totalTime = 0;
};

// Runs a description: births at the emitter, motion, fading and growth, and
// draws every live particle as an image of the particle picture. Particles
// live in this object's space, so they move with it. It does nothing on its
// own; something advances it (see animator()).
class ParticleSystem final : public rt::Sprite {
public:
    ParticleSystem(ParticleEmitterConfig config, rt::TexturePtr texture);
    ~ParticleSystem() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::ParticleSystem"; }

    ParticleEmitterConfig& config() { return m_config; }
    const ParticleEmitterConfig& config() const { return m_config; }
    const rt::TexturePtr& texture() const { return m_texture; }

    // Emits for `duration` seconds (negative: the description's duration,
    // which may itself be unlimited).
    void start(double duration = -1);
    // Stops emitting; live particles finish their lives.
    void stop();
    // Drops every live particle at once.
    void clear();
    bool isEmitting() const { return m_emitting; }

    // Where particles are born, and how far from there (either way).
    double emitterX = 0, emitterY = 0;
    double emitterXVariance = 0, emitterYVariance = 0;

    int numParticles() const { return static_cast<int>(m_particles.size()); }
    int capacity() const { return std::max(0, m_config.maxParticles); }
    const std::vector<Particle>& particles() const { return m_particles; }

    void advanceTime(double seconds);
    // A clock entry that advances this system; it goes quiet when the
    // system is destroyed and leaves every juggler then.
    std::shared_ptr<rt::IAnimatable> animator() const;

private:
    class Ticker;
    void spawn();
    void advanceParticle(Particle& p, double seconds) const;
    void syncImages();

    ParticleEmitterConfig m_config;
    rt::TexturePtr m_texture;
    std::vector<Particle> m_particles;
    std::vector<rt::Image*> m_images;
    std::shared_ptr<Ticker> m_ticker;
    bool m_emitting = false;
    double m_emitTimeLeft = 0;
    bool m_unlimited = false;
    double m_toEmit = 0;        // births owed, fractional
};

// The burst of sparks over a found object. Lives from the start of a level
// to its clean(); a new burst moves the whole thing, so sparks of the
// previous burst that are still alive move along with it.
class ParticleAnim final : public rt::Sprite {
public:
    static constexpr double kBurstSeconds = 0.5;

    // Builds one over `container` (it owns the result) from the game's
    // particle description and picture, and starts animating it on the
    // engine's display clock.
    static ParticleAnim* create(rt::DisplayObjectContainer& container);

    // From the game's configuration (a built-in description and picture
    // stand in for missing ones).
    ParticleAnim();
    ParticleAnim(ParticleEmitterConfig description, rt::TexturePtr picture);
    ~ParticleAnim() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::ParticleAnim"; }

    // A burst over the object's picture.
    void renderParticles(const SceneItem& clickedItem);
    // A burst over `picture`, anywhere inside its rectangle.
    void renderParticles(const rt::DisplayObject& picture);
    // Stops the system and clears its particles, takes it off the clock and
    // off the display tree; the result owns this object (drop it to destroy).
    std::unique_ptr<rt::DisplayObject> clean();

    ParticleSystem* ps = nullptr;
    Config* config = nullptr;

private:
    void build(ParticleEmitterConfig description, rt::TexturePtr picture);
};

}  // namespace ho
