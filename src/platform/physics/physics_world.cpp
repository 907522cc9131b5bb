/*
 * Keeps bodies and colliders as records in slot pools and mirrors them into a Bullet dynamics
 * world; callers hold handles, and rejected arguments throw std::invalid_argument. Bullet's user
 * pointers lead back to the records, so contacts and query hits can be turned into handles. A
 * body's solid colliders are children of its compound shape, while static colliders and triggers
 * are collision objects of their own, and many setters take a collider out, change its record and
 * put it back. A step moves the bodies, refreshes boxes and trigger poses, then turns contacts
 * into begin lists. Overlap queries answer in creation order.
 */
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_shape.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/slot_pool.h"
#include "platform/physics/sphere_query_shape.h"

namespace sw {
namespace {

// btCollisionObject::getUserIndex tells what getUserPointer points at.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;
// All bits set, for group and mask alike, because needBroadphaseCollision decides the pairing
// instead of Bullet's bit test.
constexpr int kAllGroups = -1;
// The step length assumed for damping until step() is called with another one.
constexpr float kDefaultStep = 1.0f / 50.0f;

// The prefix makes a message read like "PhysicsWorld::setMass: mass must be positive and finite".
[[noreturn]] void reject(const char* where, const std::string& what) {
  throw std::invalid_argument(std::string("PhysicsWorld::") + where + ": " + what);
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void requireFinite(const Vec3& v, const char* where, const char* what) {
  if (!finite(v)) reject(where, std::string(what) + " is not finite");
}

// Layers serve as shift counts on 32-bit masks, and shifting by a negative or too large count is
// undefined.
void requireLayer(int layer, const char* where) {
  if (layer < 0 || layer >= kLayerCount) reject(where, "layer " + std::to_string(layer) + " is outside 0..31");
}

// Bullet damping d gives v *= (1 - d)^dt; pick d so that equals 1 / (1 + drag * dt).
btScalar bulletDamping(float drag, float dt) { return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); }

// Bullet scales velocity changes by these factors axis by axis: 0 holds the axis still, 1 leaves
// it free.
btVector3 axisFactors(bool lockX, bool lockY, bool lockZ) {
  return {lockX ? 0.0f : 1.0f, lockY ? 0.0f : 1.0f, lockZ ? 0.0f : 1.0f};
}

Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

struct BodyRecord;

// The settings of one collider together with the Bullet objects that place builds from them. The
// settings outlast disabling, so the collider can be rebuilt later. Bullet and the body's list
// hold raw pointers to the record, so it must not move in memory while it exists.
struct ColliderRecord {
  ColliderHandle handle;
  // Taken from a counter that only goes up; it sorts query results and identifies the collider to
  // the contact tracker.
  std::uint64_t order = 0;
  ColliderShape shape;
  Vec3 centre{0.0f};
  Vec3 scale{1.0f};
  // Where the collider's frame sits relative to its body, or relative to pose when it is static.
  Pose attachment;
  bool trigger = false;
  bool enabled = true;
  int layer = 0;
  void* owner = nullptr;
  // Null for a static collider. Not owned, and kept in step with that body's colliders list.
  BodyRecord* body = nullptr;
  Pose pose;  // static colliders only
  // Present while enabled. A body's solid collider lives in the body's compound shape; static
  // colliders and triggers get an object of their own.
  std::unique_ptr<btCollisionShape> bulletShape;
  std::unique_ptr<btCollisionObject> object;
  std::optional<SphereQueryShape> queryShape;  // present with the Bullet shape

  // The centre is scaled, then carried through the attachment; the scale does not touch the
  // attachment's own position. With an attachment at (0, 2, 0) turned 90 degrees about y, centre
  // (1, 0, 0) and scale (3, 1, 1), the shape sits at (0, 2, -3).
  btTransform offset() const {
    return toBullet(attachment.position, attachment.rotation) *
           btTransform(btQuaternion::getIdentity(), toBullet(centre * scale));
  }
};

// The settings of one body and its Bullet counterpart. The compound is declared before the rigid
// body that points at it, so it is destroyed after it.
struct BodyRecord {
  BodyHandle handle;
  float mass = 1.0f;
  bool kinematic = false;
  float linearDrag = 0.0f;
  float angularDrag = 0.0f;
  AxisLocks locks;
  bool useGravity = true;
  btCompoundShape compound;
  std::unique_ptr<btRigidBody> rigid;
  // Everything attached, including triggers and disabled colliders, which are not in the compound.
  std::vector<ColliderRecord*> colliders;
};

// Who owns a collision object, for the pairing rules.
struct Role {
  const BodyRecord* body = nullptr;
  bool trigger = false;
};

// A body's object stands for its solid children, so it is never a trigger. A collider's own object
// still reports the body it belongs to, which is what keeps a body's trigger from pairing with
// that same body.
Role roleOf(const btCollisionObject& object) {
  if (object.getUserIndex() == kBodyObject) return {static_cast<const BodyRecord*>(object.getUserPointer()), false};
  const auto* collider = static_cast<const ColliderRecord*>(object.getUserPointer());
  return {collider->body, collider->trigger};
}

bool isDynamic(const BodyRecord* body) { return body && !body->kinematic; }

// Two static sides do not pair, nor do two objects of one body. A trigger pairs with whatever
// remains, for example a trigger on a kinematic body with a static wall. Two solids need at least
// one dynamic body, so kinematic against static yields no contact.
bool shouldPair(const Role& a, const Role& b) {
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;
  if (a.trigger || b.trigger) return true;
  return isDynamic(a.body) || isDynamic(b.body);
}

// The collider behind one side of a contact; `childIndex` picks the child of a body's compound.
ColliderRecord* colliderOf(const btCollisionObject& object, int childIndex) {
  // An object of its own stands for exactly one collider, so the child index plays no part.
  if (object.getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(object.getUserPointer());
  const auto* body = static_cast<const BodyRecord*>(object.getUserPointer());
  // An index outside the current child list gives null, and gatherContacts skips that point rather
  // than reading past the compound.
  if (childIndex < 0 || childIndex >= body->compound.getNumChildShapes()) return nullptr;
  return static_cast<ColliderRecord*>(body->compound.getChildShape(childIndex)->getUserPointer());
}

// Collects colliders that really overlap a probe object.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
  OverlapCollector(const btCollisionObject& probe, std::uint32_t layerMask) : probe_(probe), layerMask_(layerMask) {
    m_closestDistanceThreshold = 0.0f;  // touching or overlapping only, no near misses
  }

  // Takes the place of Bullet's group test. Triggers are not filtered out, so overlap queries find
  // them as well as solids.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() != kColliderObject) return true;  // a body: its children are checked per hit
    return inMask(*static_cast<const ColliderRecord*>(object->getUserPointer()));
  }

  // The probe can be on either side of the pair, so the other side is picked by address. A
  // collider may be added once per contact point; inCreationOrder removes the repeats.
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper* wrap1, int, int) override {
    const btCollisionObjectWrapper* other = wrap0->getCollisionObject() == &probe_ ? wrap1 : wrap0;
    // The wrapper of a compound hit carries the child shape, which points back at its collider.
    auto* collider = static_cast<ColliderRecord*>(other->getCollisionShape()->getUserPointer());
    // The layer is checked here as well because a body passed needsCollision as a whole, whatever
    // layers its children are on.
    if (collider && inMask(*collider)) hits.push_back(collider);
    return 0.0f;
  }

  std::vector<ColliderRecord*> hits;

private:
  // Bit n stands for layer n: a mask of 5 (binary 101) lets layers 0 and 2 through.
  bool inMask(const ColliderRecord& collider) const { return (layerMask_ >> collider.layer) & 1u; }

  const btCollisionObject& probe_;
  std::uint32_t layerMask_;
};

// The nearest blocking hit of a capsule swept past static colliders.
class SweepCollector : public btCollisionWorld::ClosestConvexResultCallback {
public:
  // The two ends must differ, since a zero vector cannot be normalized; sweepCapsule returns early
  // when they are equal.
  SweepCollector(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                 const std::function<bool(ColliderHandle)>& blocks)
      : ClosestConvexResultCallback(from, to),
        direction_((to - from).normalized()),
        layerMask_(layerMask),
        blocks_(blocks) {}

  // Settles before any shape is tested whether an object can block: it must be static, solid and
  // on a layer in the mask. The caller's function is asked last, only about colliders that passed
  // the rest, and an empty function lets them all block.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() != kColliderObject) return false;  // bodies move; they never block a sweep
    const auto& collider = *static_cast<const ColliderRecord*>(object->getUserPointer());
    if (collider.body || collider.trigger || !((layerMask_ >> collider.layer) & 1u)) return false;
    return !blocks_ || blocks_(collider.handle);
  }

  // Returning the unchanged fraction for a rejected surface leaves the search open, so one farther
  // along the path can still become the nearest hit.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal
                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Grazing or facing away: the surface does not stand in the way.
    if (normal.dot(direction_) > -kFacingAgainst) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, true);
  }

private:
  // The least amount by which a normal must oppose the unit direction of travel. Moving along (1,
  // 0, 0), a normal with x = -0.04 is ignored as grazing, while one with x = -0.1 blocks.
  static constexpr btScalar kFacingAgainst = 0.05f;
  btVector3 direction_;
  std::uint32_t layerMask_;
  // A reference, so the caller's function must outlive the collector.
  const std::function<bool(ColliderHandle)>& blocks_;
};

// Tests every collider whose broadphase box meets the sphere's box as the broadphase trees are
// walked, each directly against the sphere, in its own frame. Final, so the walk (inlined from
// Bullet's header) calls it without a virtual call per leaf.
class SphereOverlaps final : public btDbvt::ICollide {
public:
  SphereOverlaps(const btVector3& centre, btScalar radius, std::uint32_t layerMask, std::vector<ColliderRecord*>& hits)
      : centre_(centre), radius_(radius), layerMask_(layerMask), hits_(hits) {}

  // A leaf is either a collider's own object or a whole body. A body's box covers its entire
  // compound, so each child is tested separately.
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kColliderObject) {
      test(*static_cast<ColliderRecord*>(object->getUserPointer()), object->getWorldTransform().invXform(centre_));
      return;
    }
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    // The centre goes from world to body once, then from body to each child. With the body at (10,
    // 0, 0), a child at (0, 1, 0) and the sphere at (10, 3, 0), it becomes (0, 3, 0) on the body
    // and (0, 2, 0) in the child's frame, assuming no rotation.
    const btVector3 onBody = object->getWorldTransform().invXform(centre_);
    const btCompoundShape& compound = body->compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      auto* collider = static_cast<ColliderRecord*>(compound.getChildShape(i)->getUserPointer());
      test(*collider, compound.getChildTransform(i).invXform(onBody));
    }
  }

private:
  // The bit test comes first because it is cheaper than the shape test. queryShape is read without
  // a check: place fills it before the collider enters the broadphase or a compound, and unplace
  // clears it only after the collider has left.
  void test(ColliderRecord& collider, const btVector3& local) {
    if ((layerMask_ >> collider.layer) & 1u && collider.queryShape->touches(local, radius_)) hits_.push_back(&collider);
  }

  btVector3 centre_;
  btScalar radius_;
  std::uint32_t layerMask_;
  std::vector<ColliderRecord*>& hits_;
};

}  // namespace

// Holds the simulation and is also its pair filter, so Bullet keeps a pointer to this object and
// it must stay at one address. Members are destroyed in reverse order, so the world goes before
// the solver, broadphase, dispatcher and configuration it refers to.
struct PhysicsWorld::Impl : btOverlapFilterCallback {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  SlotPool<BodyRecord, BodyHandle> bodies;
  SlotPool<ColliderRecord, ColliderHandle> colliders;
  ContactTracker tracker;
  // Both lists are cleared and refilled by reportBegins, so a reference handed out shows only the
  // latest step.
  std::vector<CollisionBegin> collisionBegins;
  std::vector<TriggerBegin> triggerBegins;
  std::uint64_t nextOrder = 0;
  // The step length the bodies' damping was last worked out for; step() redoes the damping when
  // its dt differs.
  float dampingStep = kDefaultStep;
  std::vector<ColliderRecord*> queryHits;  // kept between queries, so a query allocates only its result

  explicit Impl(const Vec3& gravity) {
    world.setGravity(toBullet(gravity));
    world.getPairCache()->setOverlapFilterCallback(this);
    // Static colliders sleep and are re-boxed only when placed; everything that moves is active.
    world.setForceUpdateAllAabbs(false);
  }

  // The pools are declared after the world and so are destroyed before it; everything must leave
  // the world here, while the records still exist. Colliders go first because unplace still uses
  // their bodies' compounds and rigid bodies.
  ~Impl() override {
    colliders.forEach([this](ColliderRecord& collider) { unplace(collider); });
    bodies.forEach([this](BodyRecord& body) { world.removeRigidBody(body.rigid.get()); });
  }

  // Bullet keeps an accepted pair cached while the two boxes overlap, so a change of role has to
  // take the objects out and add them again, as reinsertBody and rebuild do.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    return shouldPair(roleOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject)),
                      roleOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject)));
  }

  // Throws for a handle without a record; `where` names the public method in the message. The
  // reference holds until that body is destroyed.
  BodyRecord& body(BodyHandle handle, const char* where) const {
    BodyRecord* record = bodies.find(handle);
    if (!record) reject(where, "unknown body handle (index " + std::to_string(handle.index) + ")");
    return *record;
  }

  ColliderRecord& collider(ColliderHandle handle, const char* where) const {
    ColliderRecord* record = colliders.find(handle);
    if (!record) reject(where, "unknown collider handle (index " + std::to_string(handle.index) + ")");
    return *record;
  }

  // The frame that offset() is relative to: the body's current transform, or the stored pose of a
  // static collider.
  btTransform ownerTransform(const ColliderRecord& c) const {
    return c.body ? c.body->rigid->getWorldTransform() : toBullet(c.pose.position, c.pose.rotation);
  }

  // Puts an enabled collider into the simulation according to its current settings.
  void place(ColliderRecord& c) {
    // A disabled collider keeps only its settings; setEnabled calls this again when it is switched
    // on.
    if (!c.enabled) return;
    c.bulletShape = buildBulletShape(c.shape, c.scale);
    // This pointer is how a contact or query that meets a compound's child finds the collider
    // behind it.
    c.bulletShape->setUserPointer(&c);
    c.queryShape.emplace(*c.bulletShape);
    // A solid collider on a body becomes a child of the compound. Returning here leaves `object`
    // null, which is how unplace tells the two kinds apart.
    if (c.body && !c.trigger) {
      c.body->compound.addChildShape(c.offset(), c.bulletShape.get());
      refreshBody(*c.body);
      return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.bulletShape.get());
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    // A body's trigger is flagged static too: the solver does not move it, followBody does.
    c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // A body's trigger moves with the body, so it stays active; static colliders sleep.
    c.object->forceActivationState(c.body ? ACTIVE_TAG : ISLAND_SLEEPING);
    c.object->setWorldTransform(ownerTransform(c) * c.offset());
    world.addCollisionObject(c.object.get(), kAllGroups, kAllGroups);
  }

  // Undoes place, and changes nothing for a collider that was not placed. The shape is released
  // last, because the object or the compound points at it until it is removed.
  void unplace(ColliderRecord& c) {
    if (c.object) {
      world.removeCollisionObject(c.object.get());
      c.object.reset();
    } else if (c.bulletShape && c.body) {
      c.body->compound.removeChildShape(c.bulletShape.get());
      refreshBody(*c.body);
    }
    c.bulletShape.reset();
    c.queryShape.reset();
  }

  // Rebuilds a collider after a change of its settings.
  template <class Change>
  void rebuild(ColliderRecord& c, Change&& change) {
    // unplace finds the compound through c.body, so the old settings must still stand while it
    // runs; the change may only happen between the two calls.
    unplace(c);
    change();
    place(c);
  }

  // After the compound changed: new mass properties, and contact caches that name old child indices dropped.
  void refreshBody(BodyRecord& b) {
    updateMass(b);
    if (btBroadphaseProxy* proxy = b.rigid->getBroadphaseHandle()) {
      // The pairs themselves stay; their cached algorithms and manifolds go, and Bullet builds new
      // ones in the next step.
      world.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
      // Queries made before the next step already need the new extent.
      world.updateSingleAabb(b.rigid.get());
    }
  }

  void updateMass(BodyRecord& b) {
    btRigidBody& rigid = *b.rigid;
    if (b.kinematic) {
      rigid.setMassProps(0.0f, btVector3(0, 0, 0));
      // Setting a mass of zero makes Bullet raise the static flag. It is cleared again, since a
      // kinematic body must be treated as something that moves.
      rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet derives a kinematic body's velocity from its change of pose only while it is not
      // asleep, so it is never allowed to sleep.
      rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      // Bullet takes a compound's inertia from its bounding box. With bounds of 2 x 2 x 2 and a
      // mass of 3, each axis gets 3 / 12 * (4 + 4) = 2.
      b.compound.calculateLocalInertia(b.mass, inertia);
      rigid.setMassProps(b.mass, inertia);
      rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // Left over from a time as a kinematic body. It has to be forced, because the ordinary
      // setter, which activate uses, refuses to leave this state; without it the body could never
      // sleep again.
      if (rigid.getActivationState() == DISABLE_DEACTIVATION) rigid.forceActivationState(ACTIVE_TAG);
      rigid.activate(true);
    }
    // setMassProps sets the inverse inertia in the body's own frame; the world-space tensor is
    // derived from it here.
    rigid.updateInertiaTensor();
  }

  void applyDrag(BodyRecord& b) {
    // With a drag of 2 and a step of 0.02, d is 1 - 1.04^-50, about 0.859; Bullet's (1 - d)^0.02
    // then gives 1 / 1.04, about 0.962 of the velocity kept per step. The result depends on the
    // step length, so step() repeats this when dt changes.
    b.rigid->setDamping(bulletDamping(b.linearDrag, dampingStep), bulletDamping(b.angularDrag, dampingStep));
  }

  // The factors only affect later changes, so velocity already present on a locked axis is removed
  // as well: (3, -2, 1) with y locked becomes (3, 0, 1).
  void applyLocks(BodyRecord& b) {
    b.rigid->setLinearFactor(axisFactors(b.locks.positionX, b.locks.positionY, b.locks.positionZ));
    b.rigid->setAngularFactor(axisFactors(b.locks.rotationX, b.locks.rotationY, b.locks.rotationZ));
    b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * b.rigid->getLinearFactor());
    b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() * b.rigid->getAngularFactor());
  }

  // Bullet gives world gravity to every body it adds unless the body opts out by flag.
  void applyGravity(BodyRecord& b) {
    b.rigid->setFlags(b.useGravity ? b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet reads the flag when a body is added or the world's gravity changes, so a body already
    // in the world needs its own gravity set too. Waking it lets a resting body react to the
    // change.
    b.rigid->setGravity(b.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    b.rigid->activate(true);
  }

  // A body's own trigger objects follow its pose.
  void followBody(BodyRecord& b) {
    for (ColliderRecord* c : b.colliders) {
      // Solid children move with the compound and disabled colliders have nothing to move, so only
      // triggers have an object here.
      if (!c->object) continue;
      c->object->setWorldTransform(b.rigid->getWorldTransform() * c->offset());
      world.updateSingleAabb(c->object.get());
    }
  }

  // Re-adding makes Bullet apply the pairing rules again to every pair of the body.
  template <class Change>
  void reinsertBody(BodyRecord& b, Change&& change) {
    const std::vector<ColliderRecord*> attached = b.colliders;
    for (ColliderRecord* c : attached) unplace(*c);
    // The change runs while the body is out of the world, so no pair is judged by a half-changed
    // role.
    world.removeRigidBody(b.rigid.get());
    change();
    // Mass and flags must be settled first: Bullet looks at them while adding the body, to decide
    // whether it gets gravity and how it is simulated.
    updateMass(b);
    world.addRigidBody(b.rigid.get(), kAllGroups, kAllGroups);
    for (ColliderRecord* c : attached) {
      place(*c);
      tracker.forget(c->order);
    }
  }

  // Makes the collider static where it stands: its pose becomes the body's current one and the
  // offset is unchanged, so its world placement stays the same. Call it after unplace, which still
  // needs c.body, and before the rigid body is destroyed.
  void detachFromBody(ColliderRecord& c) {
    if (!c.body) return;
    std::erase(c.body->colliders, &c);
    c.pose = toPose(c.body->rigid->getWorldTransform());
    c.body = nullptr;
  }

  // One sample per collider pair and manifold: its deepest point (the first of equals). A body's
  // compound shares one manifold among its children, so a manifold may hold several pairs.
  void gatherContacts() {
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      const int points = manifold.getNumContacts();
      // A manifold can outlast its contacts while the two boxes still overlap.
      if (points == 0) continue;
      // A manifold holds at most this many points, so there cannot be more pairs than slots.
      std::array<ContactSample, MANIFOLD_CACHE_SIZE> pairs;
      int pairCount = 0;
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        ColliderRecord* c0 = colliderOf(*manifold.getBody0(), point.m_index0);
        ColliderRecord* c1 = colliderOf(*manifold.getBody1(), point.m_index1);
        if (!c0 || !c1) continue;
        // The older collider becomes a, whichever side Bullet put it on, so a pair has the same
        // key in every step. The swap is remembered so that the normal can be turned.
        const bool firstIs0 = c0->order < c1->order;
        const ColliderRecord& a = firstIs0 ? *c0 : *c1;
        const ColliderRecord& b = firstIs0 ? *c1 : *c0;
        // The sample points into Bullet's manifold and is good only until the contacts change, so
        // step() reports right after gathering.
        const ContactSample sample{
            a.handle, b.handle, a.order, b.order, point.getDistance(), &point, !firstIs0, a.trigger || b.trigger,
            a.trigger};
        ContactSample* same = std::find_if(pairs.begin(), pairs.begin() + pairCount, [&](const ContactSample& s) {
          return s.orderA == sample.orderA && s.orderB == sample.orderB;
        });
        // Overlap has a negative distance, so smaller means deeper: of two points at -0.01 and
        // -0.03 for one pair, the one at -0.03 stays.
        if (same == pairs.begin() + pairCount)
          pairs[pairCount++] = sample;
        else if (sample.distance < same->distance)
          *same = sample;
      }
      for (int i = 0; i < pairCount; ++i) tracker.add(pairs[i]);
    }
  }

  void reportBegins() {
    collisionBegins.clear();
    triggerBegins.clear();
    for (const ContactSample& begun : tracker.finishStep()) {
      if (begun.trigger) {
        // The trigger is put first in the pair. When both are triggers, the older collider takes
        // that place.
        if (begun.aIsTrigger)
          triggerBegins.push_back({begun.a, begun.b});
        else
          triggerBegins.push_back({begun.b, begun.a});
        continue;
      }
      // Bullet's normal points from body 1 towards body 0.
      const btManifoldPoint& point = *begun.point;
      // The result runs from b towards a in either case. For a ball (b, body 0) resting on an
      // older floor (a, body 1), Bullet gives (0, 1, 0) and the flip makes it (0, -1, 0), from
      // ball to floor.
      const btVector3 normal = begun.flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
      // The reported point lies halfway between the contact points on the two surfaces.
      collisionBegins.push_back(
          {begun.a, begun.b, toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f), toGlm(normal)});
    }
  }

  // Candidates come from the broadphase; each collider's own shape decides, exactly.
  std::vector<ColliderHandle> overlapSphere(const btVector3& centre, btScalar radius, std::uint32_t mask) {
    queryHits.clear();
    SphereOverlaps overlaps(centre, radius, mask, queryHits);
    // The sphere's box: a centre of (0, 1, 0) with radius 2 spans -1 to 3 in y and -2 to 2 in x
    // and z.
    const btVector3 reach(radius, radius, radius);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(centre - reach, centre + reach);
    // As btDbvtBroadphase::aabbTest walks them: the moving objects' tree, then the resting ones'.
    for (const btDbvt& tree : broadphase.m_sets) tree.collideTV(tree.m_root, bounds, overlaps);
    return inCreationOrder(queryHits);
  }

  // Sorting comes first because unique removes only neighbouring repeats. The list passed in is
  // itself reordered and shortened.
  static std::vector<ColliderHandle> inCreationOrder(std::vector<ColliderRecord*>& hits) {
    std::sort(hits.begin(), hits.end(),
              [](const ColliderRecord* l, const ColliderRecord* r) { return l->order < r->order; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    std::vector<ColliderHandle> result;
    result.reserve(hits.size());
    for (const ColliderRecord* c : hits) result.push_back(c->handle);
    return result;
  }

  // The probe only borrows the shape and is never added to the world, so it leaves no pairs or
  // contacts behind.
  std::vector<ColliderHandle> overlap(btCollisionShape& shape, const btTransform& transform, std::uint32_t mask) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(transform);
    OverlapCollector collector(probe, mask);
    world.contactTest(&probe, collector);
    return inCreationOrder(collector.hits);
  }
};

PhysicsWorld::PhysicsWorld(const Vec3& gravity) : impl_(std::make_unique<Impl>(gravity)) {
  // A throw at this point still releases the world, since impl_ is already a finished member.
  requireFinite(gravity, "PhysicsWorld", "gravity");
}

// Defined where Impl is complete, because unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& gravity) {
  requireFinite(gravity, "setGravity", "gravity");
  impl_->world.setGravity(toBullet(gravity));
  // Bullet only updates awake bodies; sleeping ones must get it too.
  impl_->bodies.forEach([&](BodyRecord& b) {
    // A body that opted out keeps its own zero gravity.
    if (!b.useGravity) return;
    b.rigid->setGravity(toBullet(gravity));
    b.rigid->activate();
  });
}

Vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

void PhysicsWorld::step(float dt) {
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
  if (!(dt > 0.0f) || !std::isfinite(dt)) reject("step", "time step must be positive, got " + std::to_string(dt));
  Impl& w = *impl_;
  if (dt != w.dampingStep) {
    w.dampingStep = dt;
    w.bodies.forEach([&](BodyRecord& b) { w.applyDrag(b); });
  }
  // With zero substeps Bullet advances by dt in one go and carries no remainder over to the next
  // call.
  w.world.stepSimulation(dt, 0, dt);
  w.bodies.forEach([&](BodyRecord& b) {
    // The step did not move these: sleeping bodies stay put, and setPose already updated the box
    // and triggers of a kinematic one.
    if (b.kinematic || !b.rigid->isActive()) return;
    // Bullet boxed the body before integrating it; queries until the next step need the new box.
    w.world.updateSingleAabb(b.rigid.get());
    w.followBody(b);
  });
  w.gatherContacts();
  w.reportBegins();
}

btDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

const std::vector<CollisionBegin>& PhysicsWorld::collisionBegins() const { return impl_->collisionBegins; }
const std::vector<TriggerBegin>& PhysicsWorld::triggerBegins() const { return impl_->triggerBegins; }

BodyHandle PhysicsWorld::createBody(const BodyDesc& desc) {
  requireFinite(desc.pose.position, "createBody", "position");
  // Zero is refused because Bullet takes a mass of zero to mean an immovable body.
  if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass)) reject("createBody", "mass must be positive and finite");
  if (!(desc.linearDrag >= 0.0f) || !(desc.angularDrag >= 0.0f)) reject("createBody", "drag must not be negative");
  auto record = std::make_unique<BodyRecord>();
  BodyRecord& b = *record;
  b.mass = desc.mass;
  b.kinematic = desc.kinematic;
  b.linearDrag = desc.linearDrag;
  b.angularDrag = desc.angularDrag;
  b.locks = desc.locks;
  b.useGravity = desc.useGravity;
  // No motion state is given, so poses are read from and written to the rigid body directly.
  btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, &b.compound);
  info.m_startWorldTransform = toBullet(desc.pose.position, desc.pose.rotation);
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserPointer(&b);
  b.rigid->setUserIndex(kBodyObject);
  b.handle = impl_->bodies.insert(std::move(record));
  // Mass, flags and the gravity opt-out must be in place before addRigidBody, which reads them as
  // the body enters the world.
  impl_->updateMass(b);
  impl_->applyDrag(b);
  impl_->applyLocks(b);
  impl_->applyGravity(b);
  impl_->world.addRigidBody(b.rigid.get(), kAllGroups, kAllGroups);
  return b.handle;
}

// Attached colliders outlive the body and become static at its last pose.
void PhysicsWorld::destroyBody(BodyHandle handle) {
  Impl& w = *impl_;
  BodyRecord& b = w.body(handle, "destroyBody");
  // A copy, because detachFromBody erases from the body's own list during the loop.
  const std::vector<ColliderRecord*> attached = b.colliders;
  for (ColliderRecord* c : attached) {
    w.unplace(*c);
    w.detachFromBody(*c);
    w.tracker.forget(c->order);
  }
  w.world.removeRigidBody(b.rigid.get());
  // The record dies here, so b must not be used afterwards and the world must already have let go
  // of its rigid body.
  w.bodies.take(handle);
  // With c.body now null, formerly solid children get objects of their own instead of a place in a
  // compound.
  for (ColliderRecord* c : attached) w.place(*c);
}

bool PhysicsWorld::contains(BodyHandle body) const { return impl_->bodies.find(body) != nullptr; }

void PhysicsWorld::setPose(BodyHandle handle, const Pose& pose) {
  requireFinite(pose.position, "setPose", "position");
  Impl& w = *impl_;
  BodyRecord& b = w.body(handle, "setPose");
  const btTransform transform = toBullet(pose.position, pose.rotation);
  // Velocity is left alone, so a dynamic body keeps moving after being placed. A kinematic one
  // moved by 0.1 along x before a step of 0.02 gets 0.1 / 0.02 = 5 units per second.
  b.rigid->setWorldTransform(transform);
  // A kinematic body keeps its previous pose as the start of this step's move, giving it a velocity.
  if (!b.kinematic) b.rigid->setInterpolationWorldTransform(transform);
  b.rigid->activate(true);
  // The box and the triggers follow at once, so a query before the next step finds them at the new
  // place.
  w.world.updateSingleAabb(b.rigid.get());
  w.followBody(b);
}

Pose PhysicsWorld::pose(BodyHandle handle) const {
  return toPose(impl_->body(handle, "pose").rigid->getWorldTransform());
}

void PhysicsWorld::setKinematic(BodyHandle handle, bool kinematic) {
  Impl& w = *impl_;
  BodyRecord& b = w.body(handle, "setKinematic");
  if (b.kinematic == kinematic) return;
  w.reinsertBody(b, [&] {
    b.kinematic = kinematic;
    // Start and current pose are made equal, so the switch itself is not taken for a movement.
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    if (kinematic) {
      b.rigid->setLinearVelocity(btVector3(0, 0, 0));
      b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      // The motion it had as a kinematic body goes on only along the axes it may move on.
      b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * b.rigid->getLinearFactor());
      b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() * b.rigid->getAngularFactor());
    }
  });
  w.applyDrag(b);
}

bool PhysicsWorld::isKinematic(BodyHandle handle) const { return impl_->body(handle, "isKinematic").kinematic; }

void PhysicsWorld::setMass(BodyHandle handle, float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) reject("setMass", "mass must be positive and finite");
  BodyRecord& b = impl_->body(handle, "setMass");
  // For a kinematic body the value is only stored; updateMass gives it to Bullet once the body
  // becomes dynamic.
  b.mass = mass;
  impl_->updateMass(b);
}

float PhysicsWorld::mass(BodyHandle handle) const { return impl_->body(handle, "mass").mass; }

void PhysicsWorld::setDrag(BodyHandle handle, float linearDrag, float angularDrag) {
  if (!(linearDrag >= 0.0f) || !(angularDrag >= 0.0f)) reject("setDrag", "drag must not be negative");
  BodyRecord& b = impl_->body(handle, "setDrag");
  b.linearDrag = linearDrag;
  b.angularDrag = angularDrag;
  impl_->applyDrag(b);
}

float PhysicsWorld::linearDrag(BodyHandle handle) const { return impl_->body(handle, "linearDrag").linearDrag; }
float PhysicsWorld::angularDrag(BodyHandle handle) const { return impl_->body(handle, "angularDrag").angularDrag; }

void PhysicsWorld::setLocks(BodyHandle handle, const AxisLocks& locks) {
  BodyRecord& b = impl_->body(handle, "setLocks");
  b.locks = locks;
  impl_->applyLocks(b);
}

AxisLocks PhysicsWorld::locks(BodyHandle handle) const { return impl_->body(handle, "locks").locks; }

void PhysicsWorld::setUseGravity(BodyHandle handle, bool useGravity) {
  BodyRecord& b = impl_->body(handle, "setUseGravity");
  if (b.useGravity == useGravity) return;
  b.useGravity = useGravity;
  impl_->applyGravity(b);
}

bool PhysicsWorld::usesGravity(BodyHandle handle) const { return impl_->body(handle, "usesGravity").useGravity; }

void PhysicsWorld::setVelocity(BodyHandle handle, const Vec3& velocity) {
  requireFinite(velocity, "setVelocity", "velocity");
  BodyRecord& b = impl_->body(handle, "setVelocity");
  // A kinematic body's velocity comes from its changes of pose, so the call is ignored.
  if (b.kinematic) return;
  // Bullet stores the velocity as given, so locked axes have to be masked here.
  b.rigid->setLinearVelocity(toBullet(velocity) * b.rigid->getLinearFactor());
  b.rigid->activate(true);
}

Vec3 PhysicsWorld::velocity(BodyHandle handle) const {
  return toGlm(impl_->body(handle, "velocity").rigid->getLinearVelocity());
}

void PhysicsWorld::setSpin(BodyHandle handle, const Vec3& radiansPerSecond) {
  requireFinite(radiansPerSecond, "setSpin", "spin");
  BodyRecord& b = impl_->body(handle, "setSpin");
  if (b.kinematic) return;
  b.rigid->setAngularVelocity(toBullet(radiansPerSecond) * b.rigid->getAngularFactor());
  b.rigid->activate(true);
}

Vec3 PhysicsWorld::spin(BodyHandle handle) const {
  return toGlm(impl_->body(handle, "spin").rigid->getAngularVelocity());
}

// A force is gathered and acts over the next step, while an impulse changes the velocity at once.
// On a mass of 2, an impulse of 10 adds 5 units per second; a force of 10 over a step of 0.02 adds
// 10 / 2 * 0.02 = 0.1.
void PhysicsWorld::addForce(BodyHandle handle, const Vec3& force, ForceMode mode) {
  requireFinite(force, "addForce", "force");
  BodyRecord& b = impl_->body(handle, "addForce");
  if (b.kinematic) return;
  // Bullet multiplies both by the linear factor, so locked axes stay locked.
  if (mode == ForceMode::Force) {
    b.rigid->applyCentralForce(toBullet(force));
  } else {
    b.rigid->applyCentralImpulse(toBullet(force));
  }
  b.rigid->activate(true);
}

void PhysicsWorld::addTorque(BodyHandle handle, const Vec3& torque, ForceMode mode) {
  requireFinite(torque, "addTorque", "torque");
  BodyRecord& b = impl_->body(handle, "addTorque");
  if (b.kinematic) return;
  // Either way the effect on the spin goes through the inertia from updateMass, so the shape
  // counts as well as the mass; Bullet applies the angular locks.
  if (mode == ForceMode::Force) {
    b.rigid->applyTorque(toBullet(torque));
  } else {
    b.rigid->applyTorqueImpulse(toBullet(torque));
  }
  b.rigid->activate(true);
}

void PhysicsWorld::addExplosionForce(BodyHandle handle, float strength, const Vec3& centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
  requireFinite(centre, "addExplosionForce", "centre");
  if (!std::isfinite(strength) || !std::isfinite(upwardsModifier)) {
    reject("addExplosionForce", "strength and upwards modifier must be finite");
  }
  if (!(radius >= 0.0f) || !std::isfinite(radius))
    reject("addExplosionForce", "radius must be finite and not negative");
  BodyRecord& b = impl_->body(handle, "addExplosionForce");
  if (b.kinematic) return;
  const Vec3 centreOfMass = toGlm(b.rigid->getCenterOfMassPosition());
  const float distance = glm::length(centreOfMass - centre);
  // The edge itself is already outside. A radius of zero means no limit and full strength at every
  // distance.
  if (radius > 0.0f && distance >= radius) return;
  // Falls off linearly: radius 10, distance 4 and strength 50 give 50 * 0.6 = 30.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The modifier lowers the centre for the direction only, not for the falloff. A blast at the
  // origin with modifier 4 and a body at (3, 0, 0) gives (3, 4, 0), so the push goes along (0.6,
  // 0.8, 0).
  const Vec3 away = centreOfMass - (centre - Vec3(0.0f, upwardsModifier, 0.0f));
  const float awayLength = glm::length(away);
  // A body right at the lowered centre has no direction of its own and is pushed straight up,
  // which also avoids dividing by zero.
  const Vec3 direction = awayLength > 1e-6f ? away / awayLength : Vec3(0.0f, 1.0f, 0.0f);
  addForce(handle, direction * (strength * falloff), mode);
}

bool PhysicsWorld::isSleeping(BodyHandle handle) const {
  // Never true for a kinematic body, which updateMass holds in DISABLE_DEACTIVATION.
  return impl_->body(handle, "isSleeping").rigid->getActivationState() == ISLAND_SLEEPING;
}

ColliderHandle PhysicsWorld::createCollider(const ColliderDesc& desc) {
  Impl& w = *impl_;
  validateShape(desc.shape, "PhysicsWorld::createCollider");
  requireLayer(desc.layer, "createCollider");
  requireFinite(desc.centre, "createCollider", "centre");
  requireFinite(desc.scale, "createCollider", "scale");
  requireFinite(desc.pose.position, "createCollider", "position");
  // An invalid handle means a static collider; a valid one without a record throws. Like the other
  // checks, this comes before the first change, so a rejected description uses up no creation
  // order.
  BodyRecord* body = desc.body.valid() ? &w.body(desc.body, "createCollider") : nullptr;
  auto record = std::make_unique<ColliderRecord>();
  ColliderRecord& c = *record;
  c.order = w.nextOrder++;
  c.shape = desc.shape;
  c.centre = desc.centre;
  c.scale = desc.scale;
  c.attachment = desc.attachment;
  c.trigger = desc.trigger;
  c.enabled = desc.enabled;
  c.layer = desc.layer;
  c.owner = desc.owner;
  c.body = body;
  c.pose = desc.pose;
  c.handle = w.colliders.insert(std::move(record));
  if (body) body->colliders.push_back(&c);
  w.place(c);
  return c.handle;
}

void PhysicsWorld::destroyCollider(ColliderHandle handle) {
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "destroyCollider");
  // unplace needs c.body, which detachFromBody clears, and the record must last until its order
  // has been read.
  w.unplace(c);
  w.detachFromBody(c);
  w.tracker.forget(c.order);
  w.colliders.take(handle);
}

bool PhysicsWorld::contains(ColliderHandle collider) const { return impl_->colliders.find(collider) != nullptr; }

void PhysicsWorld::setBody(ColliderHandle handle, BodyHandle bodyHandle) {
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setBody");
  BodyRecord* target = bodyHandle.valid() ? &w.body(bodyHandle, "setBody") : nullptr;
  if (c.body == target) return;
  w.rebuild(c, [&] {
    // Detaching clears c.body, so the new body is set afterwards. Without a new body the collider
    // stays static at the old body's pose.
    w.detachFromBody(c);
    c.body = target;
    if (target) target->colliders.push_back(&c);
  });
  w.tracker.forget(c.order);
}

BodyHandle PhysicsWorld::body(ColliderHandle handle) const {
  const ColliderRecord& c = impl_->collider(handle, "body");
  return c.body ? c.body->handle : BodyHandle{};
}

void PhysicsWorld::setPose(ColliderHandle handle, const Pose& pose) {
  requireFinite(pose.position, "setPose", "position");
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setPose");
  if (c.body) reject("setPose", "the collider belongs to a body; place the body instead");
  c.pose = pose;
  // A disabled collider just stores the pose, and place uses it once the collider is enabled.
  if (!c.object) return;
  c.object->setWorldTransform(w.ownerTransform(c) * c.offset());
  w.world.updateSingleAabb(c.object.get());
}

// The frame that carries the collider; its attachment and centre are not included.
Pose PhysicsWorld::pose(ColliderHandle handle) const {
  const ColliderRecord& c = impl_->collider(handle, "pose");
  return c.body ? toPose(c.body->rigid->getWorldTransform()) : c.pose;
}

void PhysicsWorld::setShape(ColliderHandle handle, const ColliderShape& shape, const Vec3& centre) {
  validateShape(shape, "PhysicsWorld::setShape");
  requireFinite(centre, "setShape", "centre");
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setShape");
  w.rebuild(c, [&] {
    c.shape = shape;
    c.centre = centre;
  });
}

void PhysicsWorld::setAttachment(ColliderHandle handle, const Pose& attachment) {
  requireFinite(attachment.position, "setAttachment", "position");
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setAttachment");
  // An unchanged value must not cause a rebuild, which would drop the body's cached contacts.
  if (c.attachment == attachment) return;
  w.rebuild(c, [&] { c.attachment = attachment; });
}

Pose PhysicsWorld::attachment(ColliderHandle handle) const { return impl_->collider(handle, "attachment").attachment; }

void PhysicsWorld::setScale(ColliderHandle handle, const Vec3& scale) {
  requireFinite(scale, "setScale", "scale");
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setScale");
  if (c.scale == scale) return;
  w.rebuild(c, [&] { c.scale = scale; });
}

Vec3 PhysicsWorld::scale(ColliderHandle handle) const { return impl_->collider(handle, "scale").scale; }

void PhysicsWorld::setEnabled(ColliderHandle handle, bool enabled) {
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setEnabled");
  if (c.enabled == enabled) return;
  // Works in both directions: unplace has nothing to undo for a disabled collider, and place
  // returns at once when the new state is disabled.
  w.rebuild(c, [&] { c.enabled = enabled; });
  w.tracker.forget(c.order);
}

bool PhysicsWorld::isEnabled(ColliderHandle handle) const { return impl_->collider(handle, "isEnabled").enabled; }

void PhysicsWorld::setTrigger(ColliderHandle handle, bool trigger) {
  Impl& w = *impl_;
  ColliderRecord& c = w.collider(handle, "setTrigger");
  if (c.trigger == trigger) return;
  // On a body this moves the collider between the compound and an object of its own, which is why
  // a flag change needs a rebuild.
  w.rebuild(c, [&] { c.trigger = trigger; });
  w.tracker.forget(c.order);
}

bool PhysicsWorld::isTrigger(ColliderHandle handle) const { return impl_->collider(handle, "isTrigger").trigger; }

void PhysicsWorld::setLayer(ColliderHandle handle, int layer) {
  requireLayer(layer, "setLayer");
  // No rebuild is needed: pairing ignores layers, and queries read the layer from the record when
  // they run.
  impl_->collider(handle, "setLayer").layer = layer;
}

int PhysicsWorld::layer(ColliderHandle handle) const { return impl_->collider(handle, "layer").layer; }

// The pointer is stored and handed back, never followed here.
void PhysicsWorld::setOwner(ColliderHandle handle, void* owner) { impl_->collider(handle, "setOwner").owner = owner; }
void* PhysicsWorld::owner(ColliderHandle handle) const { return impl_->collider(handle, "owner").owner; }

std::uint64_t PhysicsWorld::creationOrder(ColliderHandle handle) const {
  return impl_->collider(handle, "creationOrder").order;
}

std::vector<ColliderHandle> PhysicsWorld::overlapSphere(const Vec3& centre, float radius,
                                                        std::uint32_t layerMask) const {
  requireFinite(centre, "overlapSphere", "centre");
  // A radius of zero is allowed and asks about a single point.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) reject("overlapSphere", "radius must be finite and not negative");
  return impl_->overlapSphere(toBullet(centre), radius, layerMask);
}

std::optional<SweepHit> PhysicsWorld::sweepCapsule(const Vec3& from, const Vec3& to, float radius, float height,
                                                   std::uint32_t layerMask,
                                                   const std::function<bool(ColliderHandle)>& blocks) const {
  requireFinite(from, "sweepCapsule", "from");
  requireFinite(to, "sweepCapsule", "to");
  if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(height)) {
    reject("sweepCapsule", "radius must be positive and height finite");
  }
  // Without movement there is no direction to compare surface normals with.
  if (from == to) return std::nullopt;
  // The height includes both round ends, while Bullet wants only the straight part: height 2 with
  // radius 0.5 gives 1. A height below twice the radius would go negative and is held at 0, which
  // leaves a sphere.
  btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
  // Without rotation the capsule stands along y, and from and to are the positions of its middle.
  const btTransform start(btQuaternion::getIdentity(), toBullet(from));
  const btTransform end(btQuaternion::getIdentity(), toBullet(to));
  SweepCollector collector(start.getOrigin(), end.getOrigin(), layerMask, blocks);
  impl_->world.convexSweepTest(&capsule, start, end, collector);
  if (!collector.hasHit()) return std::nullopt;
  // The cast holds because SweepCollector lets only colliders with their own object through, never
  // a body.
  const auto& hit = *static_cast<const ColliderRecord*>(collector.m_hitCollisionObject->getUserPointer());
  // The fraction runs from 0 to 1 along the path: from (0, 0, 0) to (4, 0, 0), 0.25 puts the
  // capsule's middle at (1, 0, 0) on contact.
  return SweepHit{hit.handle, collector.m_closestHitFraction, toGlm(collector.m_hitNormalWorld)};
}

std::vector<ColliderHandle> PhysicsWorld::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                                     std::uint32_t layerMask) const {
  requireFinite(centre, "overlapBox", "centre");
  if (!finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) {
    reject("overlapBox", "half extents must be finite and not negative");
  }
  // Owned here just for the query; the probe in overlap only points at it.
  const std::unique_ptr<btCollisionShape> box = buildBulletBox(halfExtents);
  return impl_->overlap(*box, toBullet(centre, rotation), layerMask);
}

}  // namespace sw
