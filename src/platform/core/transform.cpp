/*
 * World placement is worked out lazily from local position, rotation and scale. A write stores
 * local values and marks the object and its subtree stale; a read goes through fresh(), which
 * rebuilds from the topmost stale ancestor down. World-space setters first convert into the
 * parent's space, so only local values are ever the source.
 */
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"

namespace sw {

namespace {
const Transform* parentOf(const Transform& t) {
  GameObject* p = t.gameObject().parent();
  return p ? &p->transform() : nullptr;
}
}  // namespace

Mat4 Transform::localMatrix() const {
  // A point is scaled first, then rotated, then moved: with scale 2, no rotation and position
  // (5,0,0), the point (1,0,0) lands at (7,0,0).
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

// Several writes without a read between them raise the version once, since the second finds the
// object stale already. The early return relies on refresh() freshening the parent first, so a
// fresh object never sits below a stale one.
void Transform::changed() {
  if (stale_) return;
  stale_ = true;
  ++version_;
  for (GameObject* child : owner_.children()) child->transform().changed();
}

// The same products whether cached or not, so a read gives the same bits either way.
void Transform::refresh() const {
  if (const Transform* p = parentOf(*this)) {
    p->fresh();
    world_ = p->world_ * localMatrix();
    worldPosition_ = Vec3(p->world_ * Vec4(localPosition_, 1));
    worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
    worldScale_ = p->worldScale_ * localScale_;
  } else {
    world_ = localMatrix();
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

Mat4 Transform::localToWorld() const { return fresh().world_; }

Vec3 Transform::position() const { return fresh().worldPosition_; }

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parentOf(*this);
  // Reading through the parent freshens it, so the conversion uses its current placement.
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
  changed();
}

Quat Transform::rotation() const { return fresh().worldRotation_; }

void Transform::setRotation(const Quat& world) {
  const Transform* p = parentOf(*this);
  // World rotation is parent times local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about Y, a wanted 120 is stored as 30.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  changed();
}

Vec3 Transform::lossyScale() const { return fresh().worldScale_; }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1));
}

void Transform::setForward(const Vec3& direction) { setRotation(lookRotation(direction)); }

void Transform::lookAt(const Vec3& worldPoint) {
  Vec3 d = worldPoint - position();
  // Closer than about 1e-6 there is no usable direction, and the present rotation stays;
  // lookRotation alone would give the identity.
  if (glm::dot(d, d) > 1e-12f) setRotation(lookRotation(d));
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
  float len = glm::length(direction);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = direction / len;
  // For direction (1,0,0) and the default up, r is (0,0,-1) and u is (0,1,0). Swapping the
  // operands of either cross product would mirror the axes, and a mirrored matrix is no rotation.
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vec3(0, 0, 1), f);  // looking straight up or down
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the local axes in world space
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace sw
