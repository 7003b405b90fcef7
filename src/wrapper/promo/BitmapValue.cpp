#include "wrapper/promo/BitmapValue.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace wr {
namespace {

using dararevir::Value;

int side(const std::shared_ptr<dararevir::HostObject>& o, const char* name) {
    if (!o->has(name)) throw std::invalid_argument(std::string("the bitmap has no ") + name);
    const Value v = o->invoke(name, {});
    if (!v.isNumber()) throw std::invalid_argument(std::string("the bitmap's ") + name + " is not a number");
    const double n = v.asNumber();
    if (!(n >= 1 && n <= kMaxBitmapSide) || std::floor(n) != n)
        throw std::invalid_argument(std::string("the bitmap's ") + name + " is out of range");
    return static_cast<int>(n);
}

}  // namespace

rt::SurfacePtr surfaceFromBitmapValue(const Value& bitmap) {
    if (!bitmap.isHostObject()) throw std::invalid_argument("the picture is not a bitmap");
    const std::shared_ptr<dararevir::HostObject>& o = bitmap.asHostObject();
    const int w = side(o, "width");
    const int h = side(o, "height");
    if (!o->has("getPixels")) throw std::invalid_argument("the bitmap has no pixels");
    const Value pixels = o->invoke("getPixels", {});
    if (!pixels.isText()) throw std::invalid_argument("the bitmap's pixels are not bytes");
    const std::string& bytes = pixels.asText();
    if (bytes.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        throw std::invalid_argument("the bitmap's pixels do not match its size");

    rt::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB32));
    if (!out) throw std::runtime_error(std::string("no memory for the picture: ") + SDL_GetError());
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<unsigned char*>(out->pixels) + static_cast<std::size_t>(y) * out->pitch,
                    bytes.data() + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
    }
    return out;
}

Value makeBitmapValue(const SDL_Surface& surface) {
    rt::SurfacePtr argb(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_ARGB32, 0));
    if (!argb) throw std::runtime_error(std::string("the surface cannot be read: ") + SDL_GetError());
    const int w = argb->w;
    const int h = argb->h;
    std::string bytes(static_cast<std::size_t>(w) * h * 4, '\0');
    for (int y = 0; y < h; ++y) {
        std::memcpy(bytes.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const unsigned char*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                    static_cast<std::size_t>(w) * 4);
    }
    auto table = std::make_shared<dararevir::MethodTable>();
    table->define("width", [w](const dararevir::List&) { return Value(w); });
    table->define("height", [h](const dararevir::List&) { return Value(h); });
    table->define("getPixels", [bytes = std::move(bytes)](const dararevir::List&) { return Value(bytes); });
    return Value(std::shared_ptr<dararevir::HostObject>(std::move(table)));
}

}  // namespace wr
