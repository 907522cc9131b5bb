/*
 * Builds a small badge from one image, shaped by its size, corner radius and rotation alone, and
 * colours it dark or light by comparing contrast ratios with the background. Slots index a table
 * of six shapes and wrap round, so slot 6 looks like slot 0.
 */
#include "hud/colour_badge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace sw {
namespace {

struct BadgeShape {
  Vec2 size;  // canvas units
  float cornerRadius;
  float rotation;
};

// In the order of the world's marks: sphere, cube, cone, disc, pill, bar.
constexpr std::array<BadgeShape, 6> kShapes{{
    {Vec2(16, 16), 8, 0},
    {Vec2(14, 14), 0, 0},
    {Vec2(12, 12), 0, 45},
    {Vec2(20, 9), 4.5f, 0},
    {Vec2(9, 20), 4.5f, 0},
    {Vec2(22, 5), 0, 0},
}};

constexpr Color kDark{0.08f, 0.09f, 0.13f, 1.0f};
constexpr Color kLight{1.0f, 1.0f, 1.0f, 1.0f};

// Undoes the sRGB transfer curve, because the luminance weights apply to linear light.
float channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(const Color& c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }

}  // namespace

float contrastRatio(const Color& a, const Color& b) {
  const float la = luminance(a), lb = luminance(b);
  // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and equal
  // colours give 1.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color readableOn(const Color& background) {
  return contrastRatio(kDark, background) >= contrastRatio(kLight, background) ? kDark : kLight;
}

GameObject* addColourBadge(GameObject& parent, std::size_t slot, const Color& background) {
  const BadgeShape& shape = kShapes[slot % kShapes.size()];
  GameObject* badge = parent.scene().createObject("Colour Badge", &parent);
  auto* rect = badge->addComponent<UiRect>();
  rect->setAnchors(Vec2(0.5f), Vec2(0.5f));
  // Both anchors sit at the parent's centre, so the offsets alone set the size: a side of 16 runs
  // from -8 to 8.
  rect->OffsetMin = shape.size * -0.5f;
  rect->OffsetMax = shape.size * 0.5f;
  rect->setRotation(shape.rotation);
  auto* image = badge->addComponent<UiImage>();
  image->Color = readableOn(background);
  image->CornerRadius = shape.cornerRadius;
  return badge;
}

}  // namespace sw
