/*
 * Reads a particle description from XML, simulates the particles and shows each live one as a
 * tinted image. ParticleAnim picks the description and picture, scales the sizes, and puts the
 * system's ticker in the engine's juggler; from then on each tick runs
 * ParticleSystem::advanceTime(), which ages particles, adds new ones and copies their state to the
 * images. renderParticles() places the emitter over a picture and starts a burst, and clean() ends
 * it and takes the object out of the juggler and its container.
 */
#include "hidden_objects/ui/Particles.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/IntCast.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ho {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// The limit fromXml() puts on maxParticles: a description asking for 100000 gets 5000.
constexpr int kMaxParticlesCap = 5000;
constexpr int GL_ONE = 1;

// Compares names without regard to ASCII case. This matters even for the built-in description,
// which writes FinishParticleSizeVariance where fromXml() asks for finishParticleSizeVariance. The
// casts are needed because tolower is undefined for negative char values.
bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // Equal only if both strings ended together: "speed" against "speedVariance" stops at the end
    // of the first and compares it with 'V', which gives false.
    return *a == *b;
}

// The first matching element wins and later duplicates are ignored. The empty node returned for no
// match tests as false. Attribute names, unlike element names, are matched in exact case.
pugi::xml_node child(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && sameName(c.name(), name)) return c;
    return {};
}

// A number attribute; missing keeps `fallback`, unparsable reads as 0.
double attr(const pugi::xml_node& node, const char* name, double fallback) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    char* end = nullptr;
    const double v = std::strtod(a.value(), &end);
    // When nothing was parsed, end still points at the start. A leading number is enough, so
    // "12px" gives 12, while "nan", "inf" and an overflowing "1e999" are not finite and give 0.
    return end != a.value() && std::isfinite(v) ? v : 0.0;
}

// The current value of `out` is the fallback, so a missing element or attribute leaves the default
// in place.
void readValue(const pugi::xml_node& root, const char* name, double& out) {
    if (pugi::xml_node n = child(root, name)) out = attr(n, "value", out);
}

void readPoint(const pugi::xml_node& root, const char* name, double& x, double& y) {
    if (pugi::xml_node n = child(root, name)) {
        x = attr(n, "x", x);
        y = attr(n, "y", y);
    }
}

void readColor(const pugi::xml_node& root, const char* name, ParticleColor& c) {
    if (pugi::xml_node n = child(root, name)) {
        c.r = attr(n, "red", c.r);
        c.g = attr(n, "green", c.g);
        c.b = attr(n, "blue", c.b);
        c.a = attr(n, "alpha", c.a);
    }
}

// Uniform in [-1, 1).
double spread() { return rt::random().next() * 2.0 - 1.0; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Alpha is left out because syncImages() sets it separately. The clamp keeps a channel that
// drifted out of range from spilling into its neighbour. Red 1, green 0.93, blue 0.55 become 255,
// 237, 140, that is 0xFFED8C.
std::uint32_t packColor(const ParticleColor& c) {
    auto ch = [](double v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0)); };
    return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// The spark picture used when the game ships without one: a soft white
// four-pointed star; the description's colours tint it.
rt::TexturePtr drawnSpark() {
    // The picture is drawn once per process and kept; a texture is made from it on each call.
    static PicturePtr picture = [] {
        constexpr int size = 32;
        constexpr double c = size / 2.0;
        rt::Canvas canvas(size, size);
        SDL_Surface* s = canvas.surface();
        for (int y = 0; y < size; ++y) {
            Uint32* row = rt::argb::row(s, y);
            for (int x = 0; x < size; ++x) {
                // Distance from the centre as a share of the half size, taken at the middle of the
                // pixel: column 0 gives 15.5 / 16, about 0.97, and column 16 gives 0.5 / 16, about
                // 0.03.
                const double dx = std::fabs(x + 0.5 - c) / c, dy = std::fabs(y + 0.5 - c) / c;
                const double glow = std::max(0.0, 1.0 - std::hypot(dx, dy));
                // The product dx * dy is small only near the two axes, which makes the four
                // points; the first factor reaches 0 once its root is 1/6. The second factor fades
                // each ray towards the edge of the picture.
                const double rays = std::max(0.0, 1.0 - std::sqrt(dx * dy) * 6.0) * std::max(0.0, 1.0 - std::max(dx, dy));
                const double a = clamp01(glow * glow * 0.9 + rays);
                // The shape is in the alpha alone and each pixel is white, so the tint set on the
                // image decides the colour.
                row[x] = (static_cast<Uint32>(std::lround(a * 255.0)) << 24) | 0xFFFFFFu;
            }
        }
        return makePicture(canvas.release().release());
    }();
    return drawing::textureFromPicture(picture);
}

}  // namespace

// ------------------------------------------------------------ description

const char* ParticleEmitterConfig::sparklesXml() {
    // An angle of 270 with a variance of 180 covers the full circle, at speeds from 30 to 110. The
    // duration of -1 means no end unless start() is given one, and the last value, 1, selects
    // additive blending. The radius settings are absent and keep their defaults, since type 0 does
    // not use them.
    return R"(<particleEmitterConfig>
  <emitterType value="0"/>
  <maxParticles value="60"/>
  <particleLifeSpan value="0.9"/>
  <particleLifespanVariance value="0.35"/>
  <sourcePosition x="0" y="0"/>
  <sourcePositionVariance x="0" y="0"/>
  <angle value="270"/>
  <angleVariance value="180"/>
  <speed value="70"/>
  <speedVariance value="40"/>
  <gravity x="0" y="60"/>
  <radialAcceleration value="0"/>
  <radialAccelVariance value="0"/>
  <tangentialAcceleration value="0"/>
  <tangentialAccelVariance value="0"/>
  <startColor red="1" green="0.93" blue="0.55" alpha="1"/>
  <startColorVariance red="0" green="0.07" blue="0.2" alpha="0"/>
  <finishColor red="1" green="0.6" blue="0.15" alpha="0"/>
  <finishColorVariance red="0" green="0" blue="0" alpha="0"/>
  <startParticleSize value="22"/>
  <startParticleSizeVariance value="8"/>
  <finishParticleSize value="6"/>
  <FinishParticleSizeVariance value="3"/>
  <rotationStart value="0"/>
  <rotationStartVariance value="180"/>
  <rotationEnd value="180"/>
  <rotationEndVariance value="90"/>
  <duration value="-1"/>
  <blendFuncSource value="770"/>
  <blendFuncDestination value="1"/>
</particleEmitterConfig>)";
}

ParticleEmitterConfig ParticleEmitterConfig::sparkles() {
    pugi::xml_document doc;
    doc.load_string(sparklesXml());
    return fromXml(doc);
}

ParticleEmitterConfig ParticleEmitterConfig::fromXml(const pugi::xml_node& description) {
    ParticleEmitterConfig c;
    pugi::xml_node root = description;
    // A whole document may be passed as well as an element. Its first child can be a declaration
    // or a comment, so the first real element is looked for.
    if (root.type() == pugi::node_document) root = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!root) {
        rt::log("[Particles] the particle description is empty; using default settings");
        return c;
    }
    // Whole-number settings are read as doubles and converted at the end, after range handling.
    double type = static_cast<double>(c.emitterType), max = c.maxParticles;
    double src = c.blendFuncSource, dst = c.blendFuncDestination;
    // Only 1 selects Radial; other numbers end up as Gravity.
    readValue(root, "emitterType", type);
    readValue(root, "maxParticles", max);
    readValue(root, "particleLifeSpan", c.lifespan);
    readValue(root, "particleLifespanVariance", c.lifespanVariance);
    readPoint(root, "sourcePosition", c.sourceX, c.sourceY);
    readPoint(root, "sourcePositionVariance", c.sourceVarianceX, c.sourceVarianceY);
    readValue(root, "angle", c.angle);
    readValue(root, "angleVariance", c.angleVariance);
    readValue(root, "speed", c.speed);
    readValue(root, "speedVariance", c.speedVariance);
    readPoint(root, "gravity", c.gravityX, c.gravityY);
    readValue(root, "radialAcceleration", c.radialAcceleration);
    readValue(root, "radialAccelVariance", c.radialAccelerationVariance);
    readValue(root, "tangentialAcceleration", c.tangentialAcceleration);
    readValue(root, "tangentialAccelVariance", c.tangentialAccelerationVariance);
    readValue(root, "maxRadius", c.maxRadius);
    readValue(root, "maxRadiusVariance", c.maxRadiusVariance);
    readValue(root, "minRadius", c.minRadius);
    readValue(root, "minRadiusVariance", c.minRadiusVariance);
    readValue(root, "rotatePerSecond", c.rotatePerSecond);
    readValue(root, "rotatePerSecondVariance", c.rotatePerSecondVariance);
    readColor(root, "startColor", c.startColor);
    readColor(root, "startColorVariance", c.startColorVariance);
    readColor(root, "finishColor", c.finishColor);
    readColor(root, "finishColorVariance", c.finishColorVariance);
    readValue(root, "startParticleSize", c.startSize);
    readValue(root, "startParticleSizeVariance", c.startSizeVariance);
    readValue(root, "finishParticleSize", c.finishSize);
    readValue(root, "finishParticleSizeVariance", c.finishSizeVariance);
    readValue(root, "rotationStart", c.rotationStart);
    readValue(root, "rotationStartVariance", c.rotationStartVariance);
    readValue(root, "rotationEnd", c.rotationEnd);
    readValue(root, "rotationEndVariance", c.rotationEndVariance);
    readValue(root, "duration", c.duration);
    readValue(root, "blendFuncSource", src);
    readValue(root, "blendFuncDestination", dst);
    // Outside data: converted the runtime's way, so huge values cannot overflow.
    c.emitterType = rt::toInt32(type) == 1 ? Type::Radial : Type::Gravity;
    // Clamping comes before the conversion: -5 gives 0 and 1e9 gives 5000.
    c.maxParticles = cut(std::clamp(max, 0.0, static_cast<double>(kMaxParticlesCap)));
    c.blendFuncSource = rt::toInt32(src);
    c.blendFuncDestination = rt::toInt32(dst);
    return c;
}

// The source factor has no say here: a destination of 1 means additive whatever blendFuncSource
// holds.
bool ParticleEmitterConfig::additive() const { return blendFuncDestination == GL_ONE; }

// ----------------------------------------------------------------- system

class ParticleSystem::Ticker final : public rt::IAnimatable {
public:
    // animator() hands this object out by shared pointer, so a holder can keep it longer than the
    // system lives. The pointer back is therefore plain and is valid only until detach().
    explicit Ticker(ParticleSystem* system) : m_system(system) {}
    void advanceTime(double seconds) override {
        if (m_system) m_system->advanceTime(seconds);
    }
    // The pointer is cleared first, so a tick that still arrives finds null and does nothing.
    void detach() {
        m_system = nullptr;
        removeFromJugglers();
    }

private:
    ParticleSystem* m_system;
};

ParticleSystem::ParticleSystem(ParticleEmitterConfig config, rt::TexturePtr texture)
    : m_config(std::move(config)), m_texture(std::move(texture)), m_ticker(std::make_shared<Ticker>(this)) {
    // The source position is copied out of the description, and spawn() reads these fields
    // instead. That lets renderParticles() move and widen the emitter for each burst.
    emitterX = m_config.sourceX;
    emitterY = m_config.sourceY;
    emitterXVariance = m_config.sourceVarianceX;
    emitterYVariance = m_config.sourceVarianceY;
    setBlendMode(m_config.additive() ? rt::BlendMode::Add : rt::BlendMode::Normal);
    setTouchable(false);
    m_particles.reserve(static_cast<std::size_t>(capacity()));
}

ParticleSystem::~ParticleSystem() { m_ticker->detach(); }

std::shared_ptr<rt::IAnimatable> ParticleSystem::animator() const { return m_ticker; }

// A duration of zero or more overrides the description; a negative one falls back to it, and if
// that is negative too, emission goes on until stop(). Particles already alive are kept.
void ParticleSystem::start(double duration) {
    m_emitting = true;
    m_emitTimeLeft = duration >= 0 ? duration : m_config.duration;
    m_unlimited = m_emitTimeLeft < 0;
}

// Only births end here; live particles go on until their time is up. Dropping the owed births
// keeps a later start() from beginning with leftovers.
void ParticleSystem::stop() {
    m_emitting = false;
    m_toEmit = 0;
}

// Particles vanish at once, but their images are only hidden and wait for reuse. Emission is not
// stopped, so clean() calls stop() as well.
void ParticleSystem::clear() {
    m_particles.clear();
    syncImages();
}

void ParticleSystem::spawn() {
    const ParticleEmitterConfig& c = m_config;
    Particle p;
    const double life = c.lifespan + c.lifespanVariance * spread();
    // A variance larger than the lifespan can give a life of zero or less: 0.2 + 0.5 * -0.6 is
    // -0.1. Such a particle is not added, because life is a divisor for the rates below.
    if (!(life > 0)) return;
    p.totalTime = life;
    p.x = emitterX + emitterXVariance * spread();
    p.y = emitterY + emitterYVariance * spread();
    // This is the emitter's centre, not the particle's scattered birthplace. Radial and tangential
    // forces and orbits are measured from it, and since each particle keeps its own copy, moving
    // the emitter later does not change the centre of live ones.
    p.startX = emitterX;
    p.startY = emitterY;

    const double angle = (c.angle + c.angleVariance * spread()) * kDegToRad;
    const double speed = c.speed + c.speedVariance * spread();
    p.velocityX = std::cos(angle) * speed;
    p.velocityY = std::sin(angle) * speed;
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * spread();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();

    // Used only by the Radial type: the orbit goes from the maximum radius to the minimum over the
    // particle's life.
    p.emitRadius = c.maxRadius + c.maxRadiusVariance * spread();
    const double minRadius = c.minRadius + c.minRadiusVariance * spread();
    p.emitRadiusDelta = (minRadius - p.emitRadius) / life;
    p.emitRotation = angle;
    p.emitRotationDelta = (c.rotatePerSecond + c.rotatePerSecondVariance * spread()) * kDegToRad;

    const double startSize = std::max(0.1, c.startSize + c.startSizeVariance * spread());
    const double endSize = std::max(0.1, c.finishSize + c.finishSizeVariance * spread());
    p.size = startSize;
    // Rates are per second, chosen to reach the end value when life runs out: from 22 to 6 in 0.8
    // seconds is -20 per second.
    p.sizeDelta = (endSize - startSize) / life;

    // Each channel gets its own random offset. Both end colours are clamped, so the straight path
    // between them stays in range apart from rounding.
    auto vary = [](const ParticleColor& base, const ParticleColor& var) {
        return ParticleColor{clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                             clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread())};
    };
    p.color = vary(c.startColor, c.startColorVariance);
    const ParticleColor end = vary(c.finishColor, c.finishColorVariance);
    p.colorDelta = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    // The angles are not wrapped, so going from 0 to 540 degrees makes one and a half turns.
    const double rotStart = (c.rotationStart + c.rotationStartVariance * spread()) * kDegToRad;
    const double rotEnd = (c.rotationEnd + c.rotationEndVariance * spread()) * kDegToRad;
    p.rotation = rotStart;
    p.rotationDelta = (rotEnd - rotStart) / life;

    if (c.emitterType == ParticleEmitterConfig::Type::Radial) {
        // This replaces the scattered position set above, so the emitter's position variance has
        // no effect on Radial particles.
        p.x = p.startX + std::cos(p.emitRotation) * p.emitRadius;
        p.y = p.startY + std::sin(p.emitRotation) * p.emitRadius;
    }
    m_particles.push_back(p);
}

void ParticleSystem::advanceParticle(Particle& p, double dt) const {
    const ParticleEmitterConfig& c = m_config;
    p.currentTime += dt;
    if (c.emitterType == ParticleEmitterConfig::Type::Radial) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        p.x = p.startX + std::cos(p.emitRotation) * p.emitRadius;
        p.y = p.startY + std::sin(p.emitRotation) * p.emitRadius;
    } else {
        double rx = p.x - p.startX, ry = p.y - p.startY;
        const double dist = std::hypot(rx, ry);
        // At the centre there is no direction outwards and the division would blow up, so there
        // only gravity acts.
        if (dist > 0.01) {
            rx /= dist;
            ry /= dist;
        } else {
            rx = ry = 0;
        }
        // Tangential: the radial direction turned a quarter clockwise on screen.
        const double tx = -ry, ty = rx;
        const double ax = c.gravityX + rx * p.radialAcceleration + tx * p.tangentialAcceleration;
        const double ay = c.gravityY + ry * p.radialAcceleration + ty * p.tangentialAcceleration;
        // Velocity changes before position, so a step already moves with its new speed: from rest
        // with gravity 60, a 0.1 second step gives a speed of 6 and a move of 0.6.
        p.velocityX += ax * dt;
        p.velocityY += ay * dt;
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.size = std::max(0.0, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    p.color.r += p.colorDelta.r * dt;
    p.color.g += p.colorDelta.g * dt;
    p.color.b += p.colorDelta.b * dt;
    p.color.a += p.colorDelta.a * dt;
}

void ParticleSystem::advanceTime(double seconds) {
    // Written this way round, the test also turns away NaN, besides zero and negative steps.
    if (!(seconds > 0)) return;
    // Age and retire.
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        if (p.currentTime + seconds >= p.totalTime) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays put so that the moved particle is checked and aged in this
            // same step.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        advanceParticle(p, seconds);
        ++i;
    }
    // Births, at the rate that keeps a full house once the first ones die.
    if (m_emitting) {
        double emitFor = seconds;
        if (!m_unlimited) {
            // The last step counts only the time left: with 0.1 seconds remaining, a 0.25 second
            // step emits for 0.1.
            emitFor = std::max(0.0, std::min(seconds, m_emitTimeLeft));
            m_emitTimeLeft -= seconds;
        }
        const double lifespan = std::max(0.01, m_config.lifespan);
        // The fraction is carried over to the next step. With room for 60 and a lifespan of 0.9, a
        // step of 0.03 seconds owes 60 * 0.03 / 0.9 = 2 births.
        m_toEmit += emitFor * capacity() / lifespan;
        // A birth is paid for even when spawn() adds nothing, so the loop ends whatever the
        // lifespans turn out to be.
        while (m_toEmit >= 1 && numParticles() < capacity()) {
            spawn();
            m_toEmit -= 1;
        }
        // Births owed while the house is full are not kept for later.
        m_toEmit = std::min(m_toEmit, 1.0);
        // Checked after the births, so that the final slice of time is still emitted.
        if (!m_unlimited && m_emitTimeLeft <= 0) stop();
    }
    syncImages();
}

// Image i shows particle i. The list grows when needed and surplus images are hidden, not removed.
// Because retiring reorders the particles, an image may show a different one next time, so each
// visible property has to be set on each pass.
void ParticleSystem::syncImages() {
    const float tw = m_texture ? static_cast<float>(std::max(1, m_texture->width())) : 1.0f;
    const float th = m_texture ? static_cast<float>(std::max(1, m_texture->height())) : 1.0f;
    while (m_images.size() < m_particles.size()) {
        rt::Image* image = add(std::make_unique<rt::Image>(m_texture));
        // With the pivot in the middle, the particle's position is its centre, and it scales and
        // turns around that point.
        image->setPivot(tw / 2, th / 2);
        image->setTouchable(false);
        m_images.push_back(image);
    }
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        rt::Image* image = m_images[i];
        if (i >= m_particles.size()) {
            image->setVisible(false);
            continue;
        }
        const Particle& p = m_particles[i];
        image->setVisible(true);
        image->setPosition(static_cast<float>(p.x), static_cast<float>(p.y));
        // Size is the width on screen, and the height follows in proportion: size 22 with a
        // texture 32 wide gives a scale of 0.6875.
        image->setScale(static_cast<float>(p.size / tw));
        image->setRotation(static_cast<float>(p.rotation));
        image->setColor(packColor(p.color));
        image->setAlpha(static_cast<float>(clamp01(p.color.a)));
    }
}

// --------------------------------------------------------------- the burst

ParticleAnim* ParticleAnim::create(rt::DisplayObjectContainer& container) {
    // The container owns the new object; the returned pointer is good only while the object
    // exists.
    return container.add(std::make_unique<ParticleAnim>());
}

ParticleAnim::ParticleAnim() {
    config = &Config::getInstance();
    ParticleEmitterConfig description;
    // A document without a root element counts as missing, so the built-in sparks are used instead
    // of bare defaults. The picture is chosen separately: a null psTexture leads build() to the
    // drawn spark.
    if (config->psConfig && config->psConfig->document_element()) {
        description = ParticleEmitterConfig::fromXml(*config->psConfig);
    } else {
        rt::log("[Particles] no particle description in the assets; using the built-in sparks");
        description = ParticleEmitterConfig::sparkles();
    }
    build(std::move(description), config->psTexture);
}

ParticleAnim::ParticleAnim(ParticleEmitterConfig description, rt::TexturePtr picture) {
    config = &Config::getInstance();
    build(std::move(description), std::move(picture));
}

ParticleAnim::~ParticleAnim() = default;

void ParticleAnim::build(ParticleEmitterConfig description, rt::TexturePtr picture) {
    if (!picture) picture = drawnSpark();
    // Sizes follow the screen; the start-size variance stays as described.
    description.startSize *= Engine::SCALE;
    description.finishSize *= Engine::SCALE;
    description.finishSizeVariance *= Engine::SCALE;
    // The system takes over the description, so the scaling has to come before this line. ps is a
    // plain pointer to a child that this object owns.
    ps = add(std::make_unique<ParticleSystem>(std::move(description), std::move(picture)));
    ps->setPosition(0, 0);
    Engine::juggler().add(ps->animator());
    setTouchable(false);
}

void ParticleAnim::renderParticles(const SceneItem& clickedItem) {
    // An item without a picture gives no burst.
    if (const rt::Image* picture = clickedItem.gfx()) renderParticles(*picture);
}

// Call this once the object is in its container, because the bounds are taken in the parent's
// coordinates, the ones setPosition() works in.
void ParticleAnim::renderParticles(const rt::DisplayObject& picture) {
    // The picture's rectangle where this object lives.
    const rt::Rectangle r = picture.getBounds(parent() ? static_cast<const rt::DisplayObject*>(parent()) : nullptr);
    // Half the size serves as both the emitter's centre and its variance, which spreads births
    // over the whole rectangle. A picture of 80 by 40 at (100, 50) puts this object at (100, 50)
    // with the emitter at (40, 20), so births fall between 100 and 180 across and 50 and 90 down.
    const int hw = cut(r.width / 2);
    const int hh = cut(r.height / 2);
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // Particles left from an earlier burst are children too and move along with this object.
    setPosition(static_cast<float>(static_cast<int>(cx - hw)), static_cast<float>(static_cast<int>(cy - hh)));
    ps->emitterX = hw;
    ps->emitterY = hh;
    ps->emitterXVariance = hw;
    ps->emitterYVariance = hh;
    ps->start(kBurstSeconds);
}

// Ownership passes to the caller, and dropping the result destroys this object. If it is kept and
// shown again, its animator must first go back into a juggler, or nothing will move.
std::unique_ptr<rt::DisplayObject> ParticleAnim::clean() {
    ps->stop();
    ps->clear();
    Engine::juggler().remove(ps->animator());
    return removeFromParent();
}

}  // namespace ho
