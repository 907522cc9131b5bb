/*
 * Keeps the scene's rigid bodies and colliders in step with the physics world. Each step takes
 * moved transforms and changed collider fields into the world, advances it, writes simulated poses
 * back to the transforms and then reports the contacts and overlaps that began. Transform versions
 * and a running count of body changes tell which bodies and colliders can be skipped. Delivery
 * comes last, so hooks read transforms the step has already moved and run outside the loops over
 * the system's own lists.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cstring>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace sw {
namespace {

Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

// Bit for bit, so that a zero's sign counts as a change.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether writing `pose` to a root object's transform would leave its values as they are; the
// rotation is normalised on the way in, as the write does.
bool rootAlreadyAt(const Transform& t, const Pose& pose) {
  // A child's local values are relative to its parent and cannot be compared with a world pose, so
  // a child gives false and is written.
  return !t.gameObject().parent() && sameBits(t.localPosition(), pose.position) &&
         sameBits(t.localRotation(), glm::normalize(pose.rotation));
}

// The first RigidBody in the world among the object's components.
RigidBody* bodyOn(const GameObject& object) {
  // A body whose handle is cleared is passed over, so a later one on the same object can serve.
  for (const auto& c : object.components())
    if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->handle().valid()) return body;
  return nullptr;
}

// Where `object` sits in its ancestor `bodyObject`'s unscaled frame. Built from local values, not
// world ones, so it reads exactly the same every step while nothing in between moves.
Pose attachmentOn(const GameObject& object, const GameObject& bodyObject) {
  Pose pose;
  // Each level scales, turns and shifts what lies below it. With no rotations, an object at x 1
  // under a parent at x 2 with scale 3 comes to 2 + 3 * 1 = 5, and a body scale of 2 makes that
  // 10. The walk ends only at bodyObject, so that must be the object itself or an ancestor, as
  // bodyFor finds it.
  for (const GameObject* at = &object; at != &bodyObject; at = at->parent()) {
    const Transform& t = at->transform();
    pose.position = t.localPosition() + t.localRotation() * (t.localScale() * pose.position);
    pose.rotation = t.localRotation() * pose.rotation;
  }
  pose.position *= bodyObject.transform().lossyScale();
  return pose;
}

// Hooks run during delivery may destroy anything, so every side is held by reference.
struct PendingBegin {
  Ref<Collider> self, other;
  bool trigger = false;
  Vec3 point{0}, normal{0};  // normal from other towards self
};

// Calls the begin hook on the components of self's object, then on those of the object carrying
// its body when that is another one, so a body on a parent hears of contacts made by colliders on
// its children.
template <class BodyFor>
void deliver(const PendingBegin& begin, BodyFor bodyFor) {
  Collider* self = begin.self.get();
  if (!self || !begin.other) return;
  std::vector<Ref<GameObject>> targets{&self->gameObject()};
  if (RigidBody* body = bodyFor(self->gameObject()); body && &body->gameObject() != &self->gameObject())
    targets.emplace_back(&body->gameObject());
  for (const Ref<GameObject>& target : targets) {
    if (!target || target->destroyed()) continue;
    // A hook may add or remove components, which would upset a loop over the object's own list.
    // One added to this target meanwhile is not called for this begin.
    std::vector<Ref<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components) {
      Collider* other = begin.other.get();
      // Without the other side there is nothing left to report, so the whole delivery ends, while
      // a vanished component is merely skipped.
      if (!other || other->gameObject().destroyed()) return;
      if (!c) continue;
      if (begin.trigger)
        ComponentEvents::triggerBegin(*c, *other);
      else
        ComponentEvents::collisionBegin(*c, Collision{&other->gameObject(), other, begin.point, begin.normal});
    }
  }
}

}  // namespace

void PhysicsSystem::addBody(RigidBody& body) {
  body.handle_ = world_.createBody(body.desc());
  body.system_ = this;
  // With the present pose and version noted, syncBody leaves the body alone until its transform
  // changes.
  body.known_ = worldPose(body.transform());
  body.knownVersion_ = body.transform().version();
  bodies_.push_back(&body);
  // The new count makes each live collider look up its body again at its next sync.
  ++bodyChanges_;
}

void PhysicsSystem::removeBody(RigidBody& body) {
  // Its colliders stay behind as static ones; the next step places them by their transforms.
  world_.destroyBody(body.handle_);
  body.handle_ = {};
  body.system_ = nullptr;
  std::erase(bodies_, &body);
  // This also makes bodyFor rebuild its map, which may still hold a pointer to this body.
  ++bodyChanges_;
}

void PhysicsSystem::addCollider(Collider& collider) {
  collider.system_ = this;
  // The order must be set before addLive, which sorts by it.
  collider.order_ = collidersAdded_++;
  addLive(collider);
  syncCollider(collider);
}

// Keeps live_ sorted by order_, so a collider switched off and on returns to its old place. With
// orders 0, 2 and 5 in the list, 3 goes in before 5; one already listed is not added twice.
void PhysicsSystem::addLive(Collider& collider) {
  const auto at = std::lower_bound(live_.begin(), live_.end(), collider.order_,
                                   [](const Collider* c, std::uint64_t order) { return c->order_ < order; });
  if (at == live_.end() || *at != &collider) live_.insert(at, &collider);
}

// A disabled collider keeps its handle and order but leaves live_, so steps no longer sync it;
// enabling it catches up with what changed meanwhile.
void PhysicsSystem::setColliderEnabled(Collider& collider, bool enabled) {
  if (collider.handle_.valid()) world_.setEnabled(collider.handle_, enabled);
  if (enabled) {
    addLive(collider);
    syncCollider(collider);  // also places a mesh collider that got its points meanwhile
  } else {
    std::erase(live_, &collider);
  }
}

void PhysicsSystem::removeCollider(Collider& collider) {
  if (collider.handle_.valid()) world_.destroyCollider(collider.handle_);
  collider.handle_ = {};
  collider.system_ = nullptr;
  std::erase(live_, &collider);
}

// Finds the nearest body by walking up from the object itself; null means the collider is static.
// The map is rebuilt only after a body was added or removed.
RigidBody* PhysicsSystem::bodyFor(const GameObject& object) {
  if (bodiesByObjectAt_ != bodyChanges_) {
    bodiesByObject_.clear();
    // The first pass only collects the objects. The second asks bodyOn, so that among several
    // bodies on one object the first in component order wins, not the first added.
    for (RigidBody* body : bodies_) bodiesByObject_.try_emplace(&body->gameObject(), nullptr);
    for (auto& [on, body] : bodiesByObject_) body = bodyOn(*on);
    bodiesByObjectAt_ = bodyChanges_;
  }
  for (const GameObject* at = &object; at; at = at->parent())
    if (const auto found = bodiesByObject_.find(at); found != bodiesByObject_.end()) return found->second;
  return nullptr;
}

void PhysicsSystem::syncBody(RigidBody& body) {
  const Transform& t = body.transform();
  if (t.version() == body.knownVersion_) return;
  const Pose now = worldPose(t);
  // The version can rise while the pose stays the same, and then the world is not told. known_
  // also holds what writeBack wrote, so a simulated result is not sent back as a move.
  if (now != body.known_) {
    world_.setPose(body.handle_, now);
    body.known_ = now;
  }
  body.knownVersion_ = t.version();
}

void PhysicsSystem::syncCollider(Collider& collider) {
  if (!collider.isActiveAndEnabled()) return;
  const GameObject& object = collider.gameObject();
  const Transform& t = object.transform();
  ColliderHandle& h = collider.handle_;
  // Body, attachment, pose and scale follow the transforms and the bodies in the world alone.
  if (!h.valid() || t.version() != collider.placedVersion_ || bodyChanges_ != collider.placedBodies_) {
    RigidBody* body = bodyFor(object);
    const Pose attachment = body ? attachmentOn(object, body->gameObject()) : Pose{};
    if (!h.valid()) {
      const std::optional<ColliderShape> shape = collider.shape();
      // The handle stays invalid, so every later sync tries again until there is a shape.
      if (!shape) return;  // a mesh collider still without points
      h = world_.createCollider({.shape = *shape,
                                 .centre = collider.centre(),
                                 .scale = t.lossyScale(),
                                 .attachment = attachment,
                                 .trigger = collider.IsTrigger,
                                 .layer = object.layer(),
                                 .owner = static_cast<void*>(&collider),
                                 .body = body ? body->handle_ : BodyHandle{},
                                 .pose = worldPose(t)});
      collider.placedShape_ = *shape;
      collider.placedCentre_ = collider.centre();
      collider.placedTrigger_ = collider.IsTrigger;
      collider.placedLayer_ = object.layer();
    } else {
      // Each world setter below ignores an unchanged value, so a moved object costs only what moved.
      const BodyHandle wanted = body ? body->handle_ : BodyHandle{};
      if (world_.body(h) != wanted) world_.setBody(h, wanted);
      world_.setAttachment(h, attachment);
      // Only a collider without a body takes its pose from its own transform; one on a body is
      // placed through its attachment.
      if (!body && world_.pose(h) != worldPose(t)) world_.setPose(h, worldPose(t));
      world_.setScale(h, t.lossyScale());
    }
    collider.placedVersion_ = t.version();
    collider.placedBodies_ = bodyChanges_;
  }
  // Set to the same values, they change nothing.
  if (collider.changed_) {
    // A box whose size goes from 1 to 2 and back to 1 between two steps sends no shape.
    if (collider.centre() != collider.placedCentre_ || !collider.shapeIs(collider.placedShape_)) {
      if (std::optional<ColliderShape> shape = collider.shape()) {
        world_.setShape(h, *shape, collider.centre());
        collider.placedShape_ = std::move(*shape);
        collider.placedCentre_ = collider.centre();
      }
    }
    if (collider.IsTrigger != collider.placedTrigger_) {
      world_.setTrigger(h, collider.IsTrigger);
      collider.placedTrigger_ = collider.IsTrigger;
    }
    collider.changed_ = false;
  }
  // A layer belongs to the object and does not set changed_, so it is compared on every sync.
  if (object.layer() != collider.placedLayer_) {
    world_.setLayer(h, object.layer());
    collider.placedLayer_ = object.layer();
  }
}

void PhysicsSystem::writeBack() {
  for (RigidBody* body : bodies_) {
    // A kinematic body is led by its transform, so nothing is written back to it.
    if (body->IsKinematic) continue;
    const Pose simulated = world_.pose(body->handle_);
    Transform& t = body->transform();
    if (rootAlreadyAt(t, simulated)) continue;
    t.setPosition(simulated.position);
    t.setRotation(simulated.rotation);
    // Read back from the transform, not copied from the simulated pose, because syncBody compares
    // with what the transform gives after rounding and normalising.
    body->known_ = worldPose(t);
    body->knownVersion_ = t.version();
  }
}

void PhysicsSystem::deliverBegins() {
  const auto owner = [this](ColliderHandle h) { return Ref<Collider>(static_cast<Collider*>(world_.owner(h))); };
  std::vector<PendingBegin> pending;
  // All begins are gathered before the first hook runs. Each pair is queued once for either side,
  // with the normal turned round for the second.
  for (const CollisionBegin& c : world_.collisionBegins()) {
    pending.push_back({owner(c.a), owner(c.b), false, c.point, c.normal});
    pending.push_back({owner(c.b), owner(c.a), false, c.point, -c.normal});
  }
  for (const TriggerBegin& c : world_.triggerBegins()) {
    pending.push_back({owner(c.trigger), owner(c.other), true});
    pending.push_back({owner(c.other), owner(c.trigger), true});
  }
  // The body is looked up at each delivery, so one removed by an earlier hook is not used.
  for (const PendingBegin& begin : pending) deliver(begin, [this](const GameObject& o) { return bodyFor(o); });
}

void PhysicsSystem::onPhysicsStep(float dt) {
  for (RigidBody* body : bodies_) syncBody(*body);
  for (Collider* collider : live_) syncCollider(*collider);
  world_.step(dt);
  writeBack();
  deliverBegins();
}

std::vector<Collider*> PhysicsSystem::owners(const std::vector<ColliderHandle>& handles) const {
  std::vector<Collider*> found;
  found.reserve(handles.size());
  // The owner was stored as a Collider pointer, so it must be cast back to exactly that type.
  // Results keep the order of the handles.
  for (ColliderHandle h : handles) found.push_back(static_cast<Collider*>(world_.owner(h)));
  return found;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& centre, float radius, std::uint32_t layerMask) const {
  return owners(world_.overlapSphere(centre, radius, layerMask));
}

std::vector<Collider*> PhysicsSystem::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                                 std::uint32_t layerMask) const {
  return owners(world_.overlapBox(centre, halfExtents, rotation, layerMask));
}

std::vector<Collider*> overlapSphere(Scene& scene, const Vec3& centre, float radius, std::uint32_t layerMask) {
  // A scene without a physics system gives an empty result.
  const PhysicsSystem* physics = scene.findSystem<PhysicsSystem>();
  return physics ? physics->overlapSphere(centre, radius, layerMask) : std::vector<Collider*>{};
}

std::vector<Collider*> overlapBox(Scene& scene, const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                  std::uint32_t layerMask) {
  const PhysicsSystem* physics = scene.findSystem<PhysicsSystem>();
  return physics ? physics->overlapBox(centre, halfExtents, rotation, layerMask) : std::vector<Collider*>{};
}

}  // namespace sw
