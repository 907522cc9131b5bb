#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// Axis-aligned box in the mesh's own space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 centre() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// Triangle list; front faces wind counter-clockwise seen from outside (normal = cross(b - a, c - a)).
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;

  std::size_t triangleCount() const { return indices.size() / 3; }
};

Bounds localBounds(const MeshData& mesh);

// Empty when the mesh is usable, otherwise what is wrong with it.
std::string meshProblem(const MeshData& mesh);

}  // namespace sw
