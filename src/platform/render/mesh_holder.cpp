#include "platform/render/mesh_holder.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/core/reflect.h"
#include "platform/render/mesh_shapes.h"

namespace sw {

void MeshHolder::reflect(Reflect<MeshHolder>& r) {
  r.field("Shape", &MeshHolder::Shape)
      .field("Size", &MeshHolder::Size)
      .field("Radius", &MeshHolder::Radius)
      .field("Height", &MeshHolder::Height)
      .field("Seed", &MeshHolder::Seed)
      .runInEditMode();
}

namespace {

auto ordering(const MeshKey& k) { return std::tie(k.shape, k.size.x, k.size.y, k.size.z, k.radius, k.height, k.seed); }

MeshData generate(const MeshKey& key) {
  switch (key.shape) {
    case MeshShape::Box: return makeBox(key.size);
    case MeshShape::Sphere: return makeSphere(key.radius);
    case MeshShape::Capsule: return makeCapsule(key.radius, key.height);
    case MeshShape::Cylinder: return makeCylinder(key.radius, key.height);
    case MeshShape::Cone: return makeCone(key.radius, key.height);
    case MeshShape::Plane: return makePlane({key.size.x, key.size.z});
    case MeshShape::Rock: return makeRock(static_cast<std::uint64_t>(key.seed), key.radius);
  }
  return {};
}

}  // namespace

bool MeshKey::operator<(const MeshKey& other) const { return ordering(*this) < ordering(other); }

std::shared_ptr<const MeshData> sharedMesh(const MeshKey& key) {
  // Kept for the whole run: a level has a handful of distinct shapes, and a stable MeshData
  // lets every renderer upload each one once.
  static std::map<MeshKey, std::shared_ptr<const MeshData>> cache;
  auto& entry = cache[key];
  if (!entry) entry = std::make_shared<const MeshData>(generate(key));
  return entry;
}

MeshKey MeshHolder::key() const {
  MeshKey k;
  k.shape = Shape;
  switch (Shape) {
    case MeshShape::Box: k.size = Size; break;
    case MeshShape::Plane: k.size = {Size.x, 0.0f, Size.z}; break;
    case MeshShape::Sphere: k.radius = Radius; break;
    case MeshShape::Capsule:
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      k.radius = Radius;
      k.height = Height;
      break;
    case MeshShape::Rock:
      k.radius = Radius;
      k.seed = Seed;
      break;
  }
  return k;
}

namespace {
// The shared mesh for the key, kept with the key it was made for until the key changes.
const MeshData& followed(const MeshKey& now, std::shared_ptr<const MeshData>& mesh, MeshKey& madeFor) {
  if (!mesh || now != madeFor) {
    mesh = sharedMesh(now);
    madeFor = now;
  }
  return *mesh;
}
}  // namespace

const MeshData& MeshHolder::mesh() const { return followed(key(), mesh_, meshKey_); }

MeshKey MeshHolder::drawKey() const {
  MeshKey k;
  k.shape = Shape;
  switch (Shape) {
    case MeshShape::Box: k.size = Vec3(1.0f); break;
    case MeshShape::Plane: k.size = {1.0f, 0.0f, 1.0f}; break;
    case MeshShape::Sphere:
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      k.radius = 1.0f;
      k.height = Shape == MeshShape::Sphere ? 0.0f : 1.0f;
      break;
    case MeshShape::Rock:
      k.radius = 1.0f;
      k.seed = Seed;
      break;
    case MeshShape::Capsule: return key();
  }
  return k;
}

Vec3 MeshHolder::drawScale() const {
  switch (Shape) {
    case MeshShape::Box: return Size;
    case MeshShape::Plane: return {Size.x, 1.0f, Size.z};
    case MeshShape::Sphere:
    case MeshShape::Rock: return Vec3(Radius);
    case MeshShape::Cylinder:
    case MeshShape::Cone: return {Radius, Height, Radius};
    case MeshShape::Capsule: break;
  }
  return Vec3(1.0f);
}

const MeshData& MeshHolder::drawMesh() const { return followed(drawKey(), drawMesh_, drawMeshKey_); }

// The exact mesh, not the drawn one: hull points must not pick up a stretch's rounding.
std::vector<Vec3> MeshHolder::convexPoints() const {
  std::vector<Vec3> points = mesh().positions;
  // Flat shading repeats each corner once per face; a hull needs it once.
  auto before = [](const Vec3& a, const Vec3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
  std::sort(points.begin(), points.end(), before);
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

}  // namespace sw
