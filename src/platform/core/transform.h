#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace sw {

class GameObject;

// Placement of an object relative to its parent; world values are derived through the parents.
class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    changed();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    changed();
  }
  // The local placement of another transform, bit for bit: a copy of a template stands exactly
  // where an object read from the same file would (setting the rotation again would normalise it
  // again, which can move its last bit).
  void copyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    changed();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed();
  }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  // Scale in world space, as far as a product of axis scales can tell it.
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Turns the object so that its forward axis points along the direction, world up kept.
  void setForward(const Vec3& direction);
  void lookAt(const Vec3& worldPoint);

  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
  Vec3 inverseTransformPoint(const Vec3& world) const;

  GameObject& gameObject() const { return owner_; }

  // Changes whenever the world placement may have changed: a write here or on a parent, or a new
  // parent. Whoever mirrors the placement (physics) keeps the number it last read and skips
  // objects that still show it. Reading it brings the world values up to date, which is what lets
  // the next write change it.
  std::uint64_t version() const { return fresh().version_; }

private:
  friend class GameObject;
  // World values are kept until a write here or above. A stale object's whole subtree is stale, so
  // marking stops at the first child already marked.
  void changed();
  void refresh() const;
  const Transform& fresh() const {
    if (stale_) refresh();
    return *this;
  }

  GameObject& owner_;
  mutable bool stale_ = true;
  std::uint64_t version_ = 1;
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldPosition_{0};
  mutable Vec3 worldScale_{1};
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
};

// Rotation whose forward (+Z) axis points along the direction, keeping world up where possible.
Quat lookRotation(const Vec3& direction, const Vec3& up = Vec3(0, 1, 0));

}  // namespace sw
