/*
 * Turns collider shapes into Bullet collision shapes. Checking is a separate step that throws on
 * bad sizes; building does not run it, and only clamps scales, box extents and capsule radii to a
 * small minimum. Boxes and capsules get the scale multiplied into their sizes, while a hull keeps
 * its points and carries the scale as Bullet local scaling.
 */
#include "platform/physics/bullet_shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/bullet_convert.h"

namespace sw {
namespace {

constexpr float kMinScale = 1e-3f;
constexpr float kDefaultMargin = 0.04f;
// Hull margins grow the hull outwards, so they stay thin.
constexpr float kHullMargin = 0.01f;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

[[noreturn]] void reject(std::string_view where, const std::string& what) {
  throw std::invalid_argument(std::string(where) + ": " + what);
}

}  // namespace

void validateShape(const ColliderShape& shape, std::string_view where) {
  if (const auto* box = std::get_if<BoxShape>(&shape)) {
    // Finiteness needs its own test, because NaN < 0 is false and would slip past the sign checks.
    if (!finite(box->halfExtents) || box->halfExtents.x < 0 || box->halfExtents.y < 0 || box->halfExtents.z < 0) {
      reject(where, "box half extents must be finite and not negative");
    }
  } else if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
    if (!std::isfinite(capsule->radius) || !std::isfinite(capsule->height) || capsule->radius < 0 ||
        capsule->height < 0) {
      reject(where, "capsule radius and height must be finite and not negative");
    }
  } else {
    const auto& mesh = std::get<ConvexMeshShape>(shape);
    if (mesh.points.empty()) reject(where, "convex mesh has no points");
    for (std::size_t i = 0; i < mesh.points.size(); ++i) {
      if (!finite(mesh.points[i])) reject(where, "convex mesh point " + std::to_string(i) + " is not finite");
    }
  }
}

// A scale of (-2, 0, 1) becomes (2, 0.001, 1), so mirrored objects keep their size.
Vec3 safeScale(const Vec3& scale) { return glm::max(glm::abs(scale), Vec3(kMinScale)); }

std::unique_ptr<btCollisionShape> buildBulletBox(const Vec3& halfExtents) {
  const Vec3 safeHalf = glm::max(halfExtents, Vec3(kMinScale));
  auto box = std::make_unique<btBoxShape>(toBullet(safeHalf));
  const float smallest = std::min({safeHalf.x, safeHalf.y, safeHalf.z});
  // Half extents of 1 keep the default margin of 0.04; a smallest half extent of 0.02 lowers it to
  // 0.01, so the margin never takes up more than half of the thinnest side.
  box->setMargin(std::min(kDefaultMargin, 0.5f * smallest));
  return box;
}

std::unique_ptr<btCollisionShape> buildBulletShape(const ColliderShape& shape, const Vec3& scale) {
  const Vec3 s = safeScale(scale);
  if (const auto* box = std::get_if<BoxShape>(&shape)) return buildBulletBox(box->halfExtents * s);
  if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
    // A capsule stays round: its radius follows the larger horizontal scale, its height the vertical one.
    const float radius = std::max(capsule->radius * std::max(s.x, s.z), kMinScale);
    // Bullet's capsule height leaves out the caps, so both radii come off. Radius 0.5 and height 2
    // at scale 1 give a cylinder of 1; at scale (2, 1, 1) the radius grows to 1, the cylinder
    // drops to 0 and a sphere remains.
    const float cylinder = std::max(capsule->height * s.y - 2.0f * radius, 0.0f);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
  const auto& mesh = std::get<ConvexMeshShape>(shape);
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false skips the bounds update for each point; recalcLocalAabb() below does it once,
  // after scale and margin are set, since both affect the bounds.
  for (const Vec3& point : mesh.points) hull->addPoint(toBullet(point), false);
  hull->optimizeConvexHull();
  hull->setLocalScaling(toBullet(s));
  hull->setMargin(kHullMargin);
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace sw
