#pragma once
// What a stage's application offers to code that only has the stage: a game
// module loaded into a host finds the renderer and the two time bases of the
// application that shows it here.

#include <SDL.h>

namespace rt {

class Clock;
class Juggler;
class Stage;

struct Services {
    SDL_Renderer* renderer = nullptr;
    Clock* timers = nullptr;
    Juggler* juggler = nullptr;
};

void registerServices(const Stage* stage, Services services);
void unregisterServices(const Stage* stage);
// Null when no application registered the stage.
const Services* servicesOf(const Stage* stage);

}  // namespace rt
