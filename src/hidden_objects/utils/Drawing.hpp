#pragma once
// Pictures that the screen flow composes on the CPU: menu backgrounds, the
// coin badge and the reward captions.

#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Texture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ho::drawing {

PicturePtr toPicture(struct SDL_Surface* owned);

// A picture packaged in the "ui" folder of the install directory, by name
// without extension, kept for the run. Null (logged once) when missing.
PicturePtr embeddedPicture(const std::string& name);
// Drops the pictures embeddedPicture keeps, so the next call reads them
// again (a fresh start of the module, in tests and benchmarks).
void forgetEmbeddedPictures();

// Uploads a picture through the engine's renderer (null without one).
rt::TexturePtr textureFromPicture(const PicturePtr& picture);

// The start-up picture stretched to w x h, optionally dimmed by the veil
// picture stretched over it, with an optional menu panel: a white box of
// `transparency` with a soft shadow and the menu texture tiled over it at
// half that alpha. The result is opaque.
PicturePtr composeBackground(const PicturePtr& base, int w, int h, const PicturePtr& veil, int menuYpos,
                             int menuHeight, int margin, double transparency, const PicturePtr& menuTexture);

// The first two layers of a background: black, the start-up picture
// stretched to w x h and the veil stretched over it when there is one.
// Opaque.
PicturePtr scaledBackdrop(const PicturePtr& base, int w, int h, const PicturePtr& veil, bool baseOpaque = false);
// A backdrop made without a veil, with the veil stretched over it: the same
// picture as scaledBackdrop with that veil, without scaling the start-up
// picture again.
PicturePtr veiledBackdrop(const PicturePtr& plainBackdrop, const PicturePtr& veil);
// composeBackground over a backdrop made before (the same picture as
// composing from the start-up picture and veil it was made from).
PicturePtr composeBackground(const PicturePtr& backdrop, int menuYpos, int menuHeight, int margin,
                             double transparency, const PicturePtr& menuTexture);

// A white w x h box at (pad, pad) of a transparent picture with its soft
// black shadow (that of a drop shadow of distance 0, blur 16, quality 1).
rt::Canvas panelWithShadow(int w, int h, int pad);

// A picture of w x h whose middle rows are all alike and whose middle
// columns are all alike, as a rounded box with filters of short reach is:
// `paint` draws it (and filters it) on a canvas of at most 2 x `edge` + 1
// pixels each way, where every row and column farther than `edge` from the
// border is like the middle one, and the middle row and column are then
// repeated out to the full size. Much cheaper than painting and filtering
// every pixel, and the same picture.
rt::Canvas stretchedFromCore(int w, int h, int edge, const std::function<void(rt::Canvas&)>& paint);

// How far a rounded button skin's look spreads from a border pixel: the
// inset, the corner (`ellipse`, as fillRoundRect takes it) and everything its
// filters blur or offset.
int skinEdgeReach(int inset, double ellipse, const std::vector<rt::Filter>& filters);

// The coin badge: an optional rounded black box with a gold outline, the coin
// picture and the amount in the coin font with a golden glow.
PicturePtr coinBadge(int w, int h, bool useOutline, double amount, const PicturePtr& coin);

// A full-width black band with a large shadowed caption in the coin colours.
std::unique_ptr<rt::Sprite> rewardBand(const std::string& text, int width);

// Number as the runtime prints it: integers without a fraction.
std::string formatNumber(double value);

}  // namespace ho::drawing
