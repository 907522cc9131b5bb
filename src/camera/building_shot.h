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

// How far the camera stands back from `focus` along `offset`, as a multiple of it from 1 to
// `farthest`, for the top of `box` to show at least `top` pixels under the screen's top edge
// (the box shrinks towards the focus as the camera draws back). 1 while the box's foot is out of
// view, or behind the camera, at the offset itself: a building elsewhere does not move the view.
float drawBackForTop(Camera lens, const Vec3& focus, const Vec3& offset, const Bounds& box, float top, float farthest);

}  // namespace sw
