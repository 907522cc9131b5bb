#pragma once
#include <vector>

#include "platform/core/math.h"

namespace sw {

// A component that can hand a convex collider the points of its mesh (the mesh holder does),
// so physics needs no knowledge of the renderer.
class ConvexPointsSource {
public:
  virtual ~ConvexPointsSource() = default;
  virtual std::vector<Vec3> convexPoints() const = 0;
};

}  // namespace sw
