#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/convex_points_source.h"
#include "platform/render/mesh_data.h"

namespace sw {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Rock };

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array names{"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Rock"};
};

// The parameters that shape a generated mesh; those a shape ignores are zero, so equal meshes
// have equal keys.
struct MeshKey {
  MeshShape shape = MeshShape::Box;
  Vec3 size{0.0f};
  float radius = 0.0f;
  float height = 0.0f;
  int seed = 0;

  bool operator==(const MeshKey&) const = default;
  bool operator<(const MeshKey& other) const;
};

// The process-wide generated mesh for the key: every holder with equal parameters shares it.
std::shared_ptr<const MeshData> sharedMesh(const MeshKey& key);

// The mesh of its object, generated from a shape and its parameters.
class MeshHolder : public Component, public ConvexPointsSource {
public:
  MeshShape Shape = MeshShape::Box;
  Vec3 Size{1.0f};  // Box: all three; Plane: x and z
  float Radius = 0.5f;
  float Height = 2.0f;
  int Seed = 0;  // Rock

  static void reflect(Reflect<MeshHolder>& r);

  MeshKey key() const;
  // Follows changes of the fields.
  const MeshData& mesh() const;
  // What the renderer draws: a mesh of unit size shared by every holder of the shape, stretched by
  // drawScale() in the model matrix, so a level of many sizes draws from a handful of meshes.
  // Capsules keep their own mesh (their caps do not stretch).
  const MeshData& drawMesh() const;
  Vec3 drawScale() const;
  // Each distinct vertex position once, in the object's local space (for a convex collider).
  std::vector<Vec3> convexPoints() const override;

private:
  MeshKey drawKey() const;

  mutable std::shared_ptr<const MeshData> mesh_;
  mutable MeshKey meshKey_;
  mutable std::shared_ptr<const MeshData> drawMesh_;
  mutable MeshKey drawMeshKey_;
};

}  // namespace sw
