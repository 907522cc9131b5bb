#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/component.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/handle.h"

namespace sw {

class PhysicsSystem;

// Common base of the collider components. The collider is in its scene's physics world while it is
// active and enabled; its body is the RigidBody on its object or the nearest parent, else it is static.
// Its layer is its object's layer and its scale its object's lossy scale (both followed every step).
// The fields are its starting values; change them at run time through the setters, which the next
// step takes to the world (a still collider is never compared with what the world holds).
class Collider : public Component {
public:
  bool IsTrigger = false;

  bool isTrigger() const { return IsTrigger; }
  void setTrigger(bool trigger) {
    IsTrigger = trigger;
    markChanged();
  }
  // The shape in the object's unscaled local space; none while there is nothing to collide with yet.
  virtual std::optional<ColliderShape> shape() const = 0;
  virtual Vec3 centre() const { return Vec3(0); }
  // Null while the collider is not in a world.
  ColliderHandle handle() const { return handle_; }

protected:
  template <class T>
  static void reflectTrigger(Reflect<T>& r) {
    r.template field<bool>("IsTrigger", &T::IsTrigger);
  }
  // Every setter of what shape() or centre() gives calls it.
  void markChanged() { changed_ = true; }
  // Whether `placed` is what shape() would give now; overridden where building shape() costs a copy.
  virtual bool shapeIs(const ColliderShape& placed) const {
    const std::optional<ColliderShape> now = shape();
    return now && *now == placed;
  }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // set while registered; the scene's systems outlive its components
  std::uint64_t order_ = 0;          // when it entered the system, so the live ones keep that order
  ColliderHandle handle_;
  bool changed_ = false;  // shape, centre or trigger flag set since the world last took them
  ColliderShape placedShape_;
  Vec3 placedCentre_{0};
  bool placedTrigger_ = false;
  int placedLayer_ = 0;
  // What the placement was last taken from: the object's transform version and the system's
  // count of body changes; while both stand, body, attachment, pose and scale stand too.
  std::uint64_t placedVersion_ = 0;
  std::uint64_t placedBodies_ = 0;
};

}  // namespace sw
