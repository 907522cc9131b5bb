/*
 * Measures a mesh and checks that its arrays fit together before use. The checks run from cheap
 * size comparisons to a scan of the indices, and the first failure is the one described.
 */
#include "platform/render/mesh_data.h"

#include <string>

namespace sw {

Bounds localBounds(const MeshData& mesh) {
  if (mesh.positions.empty()) return {};
  // Starts from a real vertex, since starting from zero would stretch the box to the origin for a
  // mesh lying away from it.
  Bounds b{mesh.positions.front(), mesh.positions.front()};
  for (const Vec3& p : mesh.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

std::string meshProblem(const MeshData& mesh) {
  if (mesh.positions.empty()) return "mesh has no vertices";
  if (mesh.normals.size() != mesh.positions.size())
    return "mesh has " + std::to_string(mesh.positions.size()) + " positions but " +
           std::to_string(mesh.normals.size()) + " normals";
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
    return "mesh index count " + std::to_string(mesh.indices.size()) + " is not a positive multiple of 3";
  for (std::size_t i = 0; i < mesh.indices.size(); ++i)
    if (mesh.indices[i] >= mesh.positions.size())
      return "mesh index " + std::to_string(i) + " refers to vertex " + std::to_string(mesh.indices[i]) + " of " +
             std::to_string(mesh.positions.size());
  // An empty string means that no problem was found.
  return {};
}

}  // namespace sw
