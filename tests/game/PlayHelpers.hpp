#pragma once
// Synthetic play: taps through the application's real input path, and
// lookups in the display tree.

#include "runtime/Application.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <SDL.h>

#include <functional>
#include <string>

namespace test {

inline void tapAt(rt::Application& app, float x, float y) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.clicks = 1;
    down.button.x = static_cast<int>(x);
    down.button.y = static_cast<int>(y);
    app.handleEvent(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    app.handleEvent(up);
}

// Taps the middle of an object's bounds on the stage.
inline bool tapObject(rt::Application& app, const rt::DisplayObject* object) {
    if (!object || !object->stage()) return false;
    const rt::Rectangle r = object->getBounds(nullptr);
    tapAt(app, r.x + r.width / 2, r.y + r.height / 2);
    return true;
}

// Depth-first search for the first object that satisfies `pred`.
inline rt::DisplayObject* findObject(rt::DisplayObject* from, const std::function<bool(rt::DisplayObject&)>& pred) {
    if (!from) return nullptr;
    if (pred(*from)) return from;
    if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(from))
        for (const auto& child : c->children())
            if (rt::DisplayObject* hit = findObject(child.get(), pred)) return hit;
    return nullptr;
}

template <class T>
T* findFirst(rt::DisplayObject* from) {
    return static_cast<T*>(findObject(from, [](rt::DisplayObject& o) { return dynamic_cast<T*>(&o) != nullptr; }));
}

inline rt::DisplayObject* findNamed(rt::DisplayObject* from, const std::string& name) {
    return findObject(from, [&](rt::DisplayObject& o) { return o.name() == name && o.visible(); });
}

}  // namespace test
