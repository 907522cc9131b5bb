#pragma once
#include <optional>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_data.h"

namespace sw {

// A part of the screen, in pixels from the bottom-left corner.
struct ScreenBox {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
};

// Grows the world box round every mesh under the object, inactive ones included (the finished
// model and its flags are shown only later); stays nothing while no mesh was met.
void growBounds(std::optional<Bounds>& box, const GameObject& root);

// What the result panel, the level counter and the panel's title and button leave free on a
// screen of this size: right of the rows in landscape, above them in portrait.
ScreenBox buildingShotRegion(Vec2 screen);

// The camera's place for the building shot, relative to `site`: turned to `angle`, as near as
// it can stand while every corner of `box` shows inside `region`. Nothing when no distance fits.
std::optional<Vec3> framedShotOffset(Camera lens, const Vec3& angle, const Bounds& box, const Vec3& site,
                                     const ScreenBox& region);

}  // namespace sw
