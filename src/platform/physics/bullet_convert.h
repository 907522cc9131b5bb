/*
 * Converts vectors, quaternions and poses between the engine's math types and Bullet's. Component
 * order matters: Bullet's quaternion constructor takes w last, while Quat's takes it first.
 */
#pragma once
#include <LinearMath/btTransform.h>

#include "platform/core/math.h"

namespace sw {

inline btVector3 toBullet(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(const Vec3& position, const Quat& rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace sw
