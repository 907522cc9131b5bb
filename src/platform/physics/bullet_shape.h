#pragma once
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <memory>
#include <string_view>

#include "platform/physics/collider_shape.h"

namespace sw {

// Throws std::invalid_argument naming `where` when a size is negative, not finite or a hull has no points.
void validateShape(const ColliderShape& shape, std::string_view where);

// Scale components are taken by magnitude and kept above a tiny minimum: objects that grow from
// scale 0 would otherwise give Bullet degenerate shapes.
Vec3 safeScale(const Vec3& scale);

// A Bullet shape with the scale baked in; collision margins shrink for tiny shapes so they stay inside.
std::unique_ptr<btCollisionShape> buildBulletShape(const ColliderShape& shape, const Vec3& scale);

// A box whose margin lies inside its extents, so its surface is where the extents say.
std::unique_ptr<btCollisionShape> buildBulletBox(const Vec3& halfExtents);

}  // namespace sw
