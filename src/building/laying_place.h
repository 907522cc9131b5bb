#pragma once
// Where a character stands while it lays: clear of the building's bricks and of the others.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_data.h"

namespace sw {

// A character seen from above: where its feet are and the radius of its body.
struct Footing {
  Vec3 position{0.0f};
  float radius = 0.0f;
};

// The nearest place to `self` (at its own height) where its body, `gap` wider, touches neither a
// brick box reaching between its feet and `height` above them nor one of `others`, and is no
// nearer the middle of the site than it stands: rings of places round it are tried, the way
// straight out from `site` first. `self` where it is already clear, or where nothing within
// reach is.
Vec3 clearLayingPlace(const Footing& self, float height, float gap, const std::vector<Bounds>& bricks,
                      const std::vector<Footing>& others, const Vec3& site);

}  // namespace sw
