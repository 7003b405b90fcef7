#pragma once
// The disposal list: textures and pictures drawn at run time for one page or
// one level, released together when the page leaves or the level ends.
//
// Textures are reference-counted, so releasing them here never frees one that
// an image still shows; the list only drops its own references.

#include "runtime/Texture.hpp"

#include <SDL.h>

#include <any>
#include <memory>
#include <vector>

namespace ho {

using PicturePtr = std::shared_ptr<SDL_Surface>;

// Wraps a surface so that it is freed with its last reference.
PicturePtr makePicture(SDL_Surface* surface);

class Garbage final {
public:
    Garbage() = delete;

    static void add(rt::TexturePtr texture);
    static void add(PicturePtr picture);
    // Anything else is kept until empty(), which reports it and skips it.
    static void add(std::any other);
    template <class A, class B, class... Rest>
    static void add(A&& a, B&& b, Rest&&... rest) {
        add(std::forward<A>(a));
        add(std::forward<B>(b), std::forward<Rest>(rest)...);
    }

    static void empty();
    static std::size_t size();

private:
    static std::vector<std::any>& items();
};

}  // namespace ho
