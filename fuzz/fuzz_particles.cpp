// The particle description (ui/particlesConfig.xml): read, then run for a
// few frames the way a burst over a found object runs, so that the numbers a
// file can hold (huge, tiny, negative sizes, lifespans and rates) also go
// through the motion, growth and colour arithmetic and the images drawn.

#include "FuzzSupport.hpp"

#include "hidden_objects/ui/Particles.hpp"
#include "runtime/Texture.hpp"

#include <pugixml.hpp>

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void checkSystem(const ho::ParticleSystem& system, const char* when) {
    cm_fuzz::check(system.numParticles() <= system.capacity(),
                   std::string("more particles than the description allows ") + when);
    for (const ho::Particle& p : system.particles())
        cm_fuzz::check(p.totalTime > 0 && p.currentTime < p.totalTime,
                       std::string("a particle outlived its life ") + when);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    cm_fuzz::headlessSdl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document doc;
    doc.load_buffer(data, size);
    const ho::ParticleEmitterConfig description = ho::ParticleEmitterConfig::fromXml(doc);
    cm_fuzz::check(description.maxParticles >= 0 && description.maxParticles <= 5000,
                   "particle limit " + std::to_string(description.maxParticles));
    (void)description.additive();

    // The spark picture as the game has it, minus the GPU side.
    const auto picture = std::make_shared<rt::Texture>(nullptr, SDL_Rect{0, 0, 32, 32}, SDL_Rect{0, 0, 0, 0});
    ho::ParticleSystem system(description, picture);
    system.start(0.5);
    const double frames[] = {1.0 / 60, 1.0 / 60, 0.1, 0.25, 0, -1, 1.0 / 30, 2.0, 1.0 / 60};
    for (double seconds : frames) {
        system.advanceTime(seconds);
        checkSystem(system, "while it runs");
    }
    system.stop();
    system.advanceTime(1e9);
    cm_fuzz::check(system.numParticles() == 0 || description.lifespan + std::fabs(description.lifespanVariance) > 1e9,
                   "particles left long after the burst");
    system.start();
    system.advanceTime(0.05);
    checkSystem(system, "after a restart");
    system.clear();
    cm_fuzz::check(system.numParticles() == 0, "clear left particles");
    return 0;
}
