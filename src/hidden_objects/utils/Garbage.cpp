#include "hidden_objects/utils/Garbage.hpp"

#include "runtime/Log.hpp"

namespace ho {

PicturePtr makePicture(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return PicturePtr(surface, [](SDL_Surface* s) { SDL_FreeSurface(s); });
}

std::vector<std::any>& Garbage::items() {
    static std::vector<std::any> list;
    return list;
}

void Garbage::add(rt::TexturePtr texture) {
    if (texture) items().emplace_back(std::move(texture));
}

void Garbage::add(PicturePtr picture) {
    if (picture) items().emplace_back(std::move(picture));
}

void Garbage::add(std::any other) { items().push_back(std::move(other)); }

void Garbage::empty() {
    // Move the list out first: releasing an item may run destructors that
    // register new garbage, which then waits for the next round.
    std::vector<std::any> list;
    list.swap(items());
    for (auto& item : list) {
        if (item.type() == typeid(rt::TexturePtr) || item.type() == typeid(PicturePtr)) continue;
        rt::log(std::string("Garbage can't deal with this: ") + item.type().name());
    }
    list.clear();
}

std::size_t Garbage::size() { return items().size(); }

}  // namespace ho
