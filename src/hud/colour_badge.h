#pragma once
#include <cstddef>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sw {

// The flat form of a palette slot's colour-assist shape, for the canvas: a circle, square,
// diamond, flat oval, upright pill or thin bar in the middle of its parent's rect, so a
// character's place on screen can be told without its colour. It is drawn near-black or white,
// whichever stands out more from `background`. Returns the badge's object.
GameObject* addColourBadge(GameObject& parent, std::size_t slot, const Color& background);

// The contrast ratio of two colours (1 to 21), from their relative luminance in sRGB.
float contrastRatio(const Color& a, const Color& b);
// Near-black or white, whichever has the higher contrast with the background.
Color readableOn(const Color& background);

}  // namespace sw
