#pragma once
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// Sizes are in the collider's unscaled local space; the collider's scale applies on top.
struct BoxShape {
  Vec3 halfExtents{0.5f};
  bool operator==(const BoxShape&) const = default;
};

// Axis Y; height is the full length from tip to tip, both caps included, so it is at least 2 * radius.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.0f;
  bool operator==(const CapsuleShape&) const = default;
};

// Points of a convex hull; the hull is rebuilt from them and redundant points are dropped.
struct ConvexMeshShape {
  std::vector<Vec3> points;
  bool operator==(const ConvexMeshShape&) const = default;
};

using ColliderShape = std::variant<BoxShape, CapsuleShape, ConvexMeshShape>;

}  // namespace sw
