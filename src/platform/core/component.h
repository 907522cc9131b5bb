#pragma once
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sw {

class GameObject;
class Scene;
class Sequence;
class Transform;
struct TypeInfo;
class Component;

// A component header declares its fields with `static void reflect(Reflect<T>&)` and defines it in
// its source file, where reflect.h (and with it the JSON library) is included.
template <class Owner>
class Reflect;
// Names of an enumeration's values, in value order: specialise with `static constexpr std::array names`.
template <class E>
struct EnumNames;

// What a collision-begin hook learns of the other side.
struct Collision {
  GameObject* other = nullptr;
  Component* otherCollider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
};

// Base of every component: the engine calls the hooks in the frame order of docs/architecture.md.
class Component {
public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const TypeInfo& type() const { return *type_; }
  const Lifetime& lifetime() const { return lifetime_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // Delayed call of one of this component's registered operations, on game time.
  void invoke(std::string_view method, float delaySeconds);
  bool isInvoking(std::string_view method) const;
  void cancelInvoke(std::string_view method);
  // Calls a registered operation now; false when this type has none of that name.
  bool callMethod(std::string_view method);
  // A timed sequence that ends with this component (or when its object is deactivated).
  void startSequence(Sequence sequence);

protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  // The default bodies of the three per-tick hooks mark the hook unused so dispatch skips it.
  virtual void update() { hooks_ &= ~kUpdate; }
  virtual void fixedUpdate() { hooks_ &= ~kFixedUpdate; }
  virtual void lateUpdate() { hooks_ &= ~kLateUpdate; }
  virtual void onCollisionBegin(const Collision&) {}
  virtual void onTriggerBegin(Component& /*otherCollider*/) {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}

private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class ComponentEvents;

  static constexpr unsigned kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4;

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Lifetime lifetime_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableNotified_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
  std::size_t slot_ = 0;  // index in the scene's component list
  unsigned hooks_ = kUpdate | kFixedUpdate | kLateUpdate;
};

// Lets engine services (physics, ...) deliver hooks without being friends of every component.
class ComponentEvents {
public:
  static void collisionBegin(Component& c, const Collision& collision) {
    if (c.isActiveAndEnabled()) c.onCollisionBegin(collision);
  }
  static void triggerBegin(Component& c, Component& other) {
    if (c.isActiveAndEnabled()) c.onTriggerBegin(other);
  }
  static void update(Component& c) { c.update(); }
};

}  // namespace sw
