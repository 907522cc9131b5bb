/*
 * Runs the physics components inside a whole engine: tests build objects in a fresh scene that
 * already holds a static ground, advance it in frames of 0.02 s, then read transforms, recorded
 * notifications or small overlap queries. The queries ask where a collider is, so a check can tell
 * a moved collider from a merely moved transform. Many changes are picked up at the next step,
 * which is why a run often stands between a change and its check. Two helper components serve the
 * tests, one logging begin notifications and one supplying hull points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"

namespace sw::test {
namespace {

// Writes down every begin notification its object receives.
class BeginRecorder : public Component {
public:
  static void reflect(Reflect<BeginRecorder>&) {}
  // In order of arrival, so a test can check how many came as well as what the first one said.
  std::vector<Collision> collisions;
  // Plain pointers compared by identity; they are not owned and must not be followed once the
  // collider is destroyed.
  std::vector<Component*> triggers;

protected:
  // Keeps a copy, so the contact can still be read after the frame that reported it.
  void onCollisionBegin(const Collision& c) override { collisions.push_back(c); }
  void onTriggerBegin(Component& other) override { triggers.push_back(&other); }
};

// Stands in for the renderer's mesh holder: the eight corners of a unit cube.
class CubePoints : public Component, public ConvexPointsSource {
public:
  static void reflect(Reflect<CubePoints>&) {}
  // Builds a new vector on each call, x changing slowest: (-0.5, -0.5, -0.5) comes first, then
  // (-0.5, -0.5, 0.5).
  std::vector<Vec3> convexPoints() const override {
    std::vector<Vec3> corners;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) corners.emplace_back(x, y, z);
    return corners;
  }
};

// Gives each test its own engine and scene. The type registry is reached through instance() and
// outlives the fixture, so the constructor's registrations run again for every test and have to
// bear repeating.
class PhysicsComponentsTest : public ::testing::Test {
protected:
  PhysicsComponentsTest() {
    // Types are registered before any component is added or loaded; the scene-file tests name
    // their types as strings.
    registerPhysicsTypes();
    TypeRegistry::instance().add<BeginRecorder>("BeginRecorder");
    TypeRegistry::instance().add<CubePoints>("CubePoints");
    engine.setScene(std::make_unique<Scene>("T"));
    // A centre at -0.5 and a height of 1 put the top face at y = 0, so a unit box at rest has its
    // centre at y = 0.5. The heights expected below build on this.
    ground = object("Ground", {0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({100, 1, 100});
  }

  Scene& scene() { return *engine.scene(); }

  // The position is in world space even with a parent: the cart test puts Right at {1, 3, 0} under
  // a cart at {0, 3, 0} and later finds it at x = 1. The scene owns the object; the pointer is
  // only for use while it lives.
  GameObject* object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject* o = scene().createObject(name, parent);
    o->transform().setPosition(position);
    return o;
  }

  // A unit box with a dynamic body; the body is added first so the collider rides it at once.
  GameObject* dynamicBox(const std::string& name, const Vec3& position) {
    GameObject* o = object(name, position);
    o->addComponent<RigidBody>();
    o->addComponent<BoxCollider>();
    return o;
  }

  // Frames of exactly one physics step each.
  void run(int frames) {
    // At 0.02 s a frame, run(150) is 3 seconds of simulated time, enough for the drops below to
    // land and come to rest.
    for (int i = 0; i < frames; ++i) engine.frame(0.02);
  }

  // The probe is small, radius 0.05, so it finds what lies at that point and not what is near it.
  // Callers compare the whole list, so an extra collider fails a test just as a missing one does.
  // Points must stay more than 0.05 above y = 0 or the ground joins the result.
  std::vector<Collider*> at(const Vec3& point, std::uint32_t mask = kAllLayers) {
    return overlapSphere(scene(), point, 0.05f, mask);
  }

  Engine engine;
  // Owned by the scene inside the engine; tests add recorders to it but never destroy it.
  GameObject* ground = nullptr;
};

TEST_F(PhysicsComponentsTest, DynamicBodyFallsOntoTheGroundAndItsTransformFollows) {
  GameObject* falling = dynamicBox("Falling", {0, 4, 0});
  // The boxes stand three units apart, so these unit boxes cannot touch and each result stands on
  // its own.
  GameObject* kinematic = dynamicBox("Kinematic", {3, 4, 0});
  kinematic->getComponent<RigidBody>()->setKinematic(true);
  GameObject* floating = dynamicBox("Floating", {6, 4, 0});
  floating->getComponent<RigidBody>()->setUseGravity(false);

  run(150);
  // A resting contact may settle slightly off 0.5, hence the tolerance. The other two bodies get
  // no such room, since nothing should move them at all.
  EXPECT_NEAR(falling->transform().position().y, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(kinematic->transform().position().y, 4.0f);
  EXPECT_FLOAT_EQ(floating->transform().position().y, 4.0f);
  // The physics world agrees with the transforms.
  EXPECT_EQ(at({0, 0.5f, 0}), std::vector<Collider*>{falling->getComponent<Collider>()});
}

TEST_F(PhysicsComponentsTest, WritingTheTransformOfADynamicBodyTeleportsIt) {
  GameObject* box = dynamicBox("Box", {0, 0.5f, 0});
  run(5);
  // A write between frames counts as a move of the body. If the step wrote the body's old pose
  // back instead, the box would be found at its old place and the checks below would fail.
  box->transform().setPosition({20, 0.5f, 5});
  run(1);
  EXPECT_EQ(at({20, 0.5f, 5}), std::vector<Collider*>{box->getComponent<Collider>()});
  EXPECT_TRUE(at({0, 0.5f, 0}).empty());
  EXPECT_NEAR(box->transform().position().x, 20.0f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, ARestingBodyLeavesItsTransformAloneUntilCodeMovesIt) {
  GameObject* box = dynamicBox("Box", {0, 0.6f, 0});
  run(150);  // settled and asleep
  // The version shows whether the transform was written to, where a position check with a
  // tolerance would let a tiny repeated write pass.
  const std::uint64_t resting = box->transform().version();
  run(10);
  EXPECT_EQ(box->transform().version(), resting);
  // By now physics has stopped moving the body, so this write has to reach it without help from
  // any motion of its own.
  box->transform().setPosition({20, 0.5f, 5});
  run(1);
  EXPECT_EQ(at({20, 0.5f, 5}), std::vector<Collider*>{box->getComponent<Collider>()});
  EXPECT_TRUE(at({0, 0.5f, 0}).empty());
}

TEST_F(PhysicsComponentsTest, FieldsSetWhileAColliderIsSwitchedOffReachTheWorldWhenItComesBack) {
  // Both ways of switching off must behave alike: the component's own flag, and the active state
  // of the object that carries it.
  struct Case {
    const char* name;
    std::function<void(Collider&, bool on)> switchTo;
  };
  const Case cases[] = {
      {"component disabled", [](Collider& c, bool on) { c.setEnabled(on); }},
      {"object inactive", [](Collider& c, bool on) { c.gameObject().setActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* wall = object(c.name, {0, 2, 10});
    auto* box = wall->addComponent<BoxCollider>();
    // Lets the collider enter the world with its first size, so the later fields have to replace
    // something already there.
    run(2);
    c.switchTo(*box, false);
    box->setSize({6, 1, 1});
    // With a width of 6 and a centre offset of 1, the box spans x from -2 to 4. So 3.5 is inside
    // and -2.5 outside. Were the offset lost, it would span -3 to 3 and both checks would turn
    // round.
    box->setCenter({1, 0, 0});
    box->setTrigger(true);
    run(3);
    // Only the new size would reach this point, so a hit here would mean the fields got through
    // while the collider was off.
    EXPECT_TRUE(at({3.5f, 2, 10}).empty());
    c.switchTo(*box, true);
    run(1);
    EXPECT_EQ(at({3.5f, 2, 10}), std::vector<Collider*>{box});
    EXPECT_TRUE(at({-2.5f, 2, 10}).empty());
    // Asks the world by handle, not the component, whose own field would say true even if it had
    // never been passed on.
    EXPECT_TRUE(scene().system<PhysicsSystem>().world().isTrigger(box->handle()));
    // Both cases use the same spot, so this wall has to be gone before the next is built; the
    // frame after it lets the destruction take effect.
    scene().destroy(wall, 0);
    run(1);
  }
}

TEST_F(PhysicsComponentsTest, FrozenAxesStayFrozenUnderPushes) {
  GameObject* box = dynamicBox("Box", {1, 0.5f, 2});
  auto* body = box->getComponent<RigidBody>();
  // These locks are written straight to the fields before the first step, unlike the setter used
  // on a live body in the next test.
  body->FreezePositionX = body->FreezePositionZ = true;
  body->setFreezeRotation(true);
  GameObject* hammer = dynamicBox("Hammer", {-3, 0.5f, 2});
  hammer->getComponent<RigidBody>()->setVelocity({20, 0, 0});
  // Only y is left unlocked, so of this impulse just the 10 along y can move the box; the 40 along
  // x and the -40 along z must have no effect.
  body->addForce({40, 10, -40}, ForceMode::Impulse);
  body->setSpin({3, 3, 3});
  run(60);
  EXPECT_FLOAT_EQ(box->transform().position().x, 1.0f);
  EXPECT_FLOAT_EQ(box->transform().position().z, 2.0f);
  // A quaternion and its negative describe the same rotation, so a magnitude of 1 for w means
  // unrotated whichever sign is stored.
  EXPECT_NEAR(std::abs(box->transform().rotation().w), 1.0f, 1e-5f);
  EXPECT_GT(hammer->transform().position().x, -3.0f);
}

TEST_F(PhysicsComponentsTest, SingleAxisLocksSetAtRunTimeReachTheWorldAndTheFields) {
  GameObject* box = dynamicBox("Box", {0, 0.5f, 0});
  auto* body = box->getComponent<RigidBody>();
  // One step first, so that the locks are changed on a body that has already been simulated.
  run(1);
  // Position x, y, z come first, then rotation x, y, z, as the field check below confirms: tilting
  // about x and z is locked, turning about y is free.
  const AxisLocks upright{false, false, false, true, false, true};
  body->setAxisLocks(upright);
  body->setSpin({3, 3, 3});
  run(1);
  EXPECT_EQ(body->axisLocks(), upright);
  EXPECT_TRUE(body->FreezeRotationX && !body->FreezeRotationY && body->FreezeRotationZ);
  const Vec3 spin = body->spin();
  EXPECT_NEAR(spin.x, 0.0f, 1e-5f);
  // Contact with the ground may slow the turn, so this asks only that a good part of the 3 given
  // is left.
  EXPECT_GT(spin.y, 1.0f);
  EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
}

TEST_F(PhysicsComponentsTest, ExplosionWithRadiusZeroPushesAFarBody) {
  GameObject* far = dynamicBox("Far", {40, 0.5f, 0});
  run(5);
  // The third argument is the radius. At 0 it must neither cut off nor weaken the push, though the
  // body is 40 units from the centre.
  far->getComponent<RigidBody>()->addExplosionForce(10, {0, 0.5f, 0}, 0, 0, ForceMode::Impulse);
  run(1);
  EXPECT_GT(far->getComponent<RigidBody>()->velocity().x, 5.0f);
  // At 5 units a second one step covers 0.1, so passing 40.05 shows that the body moved in the
  // same step that gave it its speed.
  EXPECT_GT(far->transform().position().x, 40.05f);
}

TEST_F(PhysicsComponentsTest, CollisionBeginReachesBothObjectsOnceWhileTheyStayInTouch) {
  // Starts one unit above its resting height, so the touch begins during the run and then lasts
  // for most of it. A notification for every step in contact would fill the logs far beyond one
  // entry.
  GameObject* box = dynamicBox("Box", {0, 1.5f, 0});
  auto* boxLog = box->addComponent<BeginRecorder>();
  auto* groundLog = ground->addComponent<BeginRecorder>();
  run(200);
  ASSERT_EQ(boxLog->collisions.size(), 1u);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(boxLog->collisions[0].other, ground);
  EXPECT_EQ(boxLog->collisions[0].otherCollider, ground->getComponent<BoxCollider>());
  EXPECT_EQ(groundLog->collisions[0].other, box);
  // Each side's normal points from the other towards itself.
  EXPECT_GT(boxLog->collisions[0].normal.y, 0.9f);
  EXPECT_LT(groundLog->collisions[0].normal.y, -0.9f);
  // The contact point is in world space, so it lies near the ground's top face at y = 0.
  EXPECT_NEAR(boxLog->collisions[0].point.y, 0.0f, 0.1f);
}

TEST_F(PhysicsComponentsTest, TriggerBeginReachesBothObjectsOnce) {
  GameObject* zone = object("Zone", {0, 1, 0});
  auto* trigger = zone->addComponent<BoxCollider>();
  // The zone spans y from -1 to 3 and so overlaps the ground as well. The exact lists below
  // therefore also demand that the static ground is not reported to the static zone.
  trigger->setSize({10, 4, 10});
  trigger->setTrigger(true);
  auto* zoneLog = zone->addComponent<BeginRecorder>();
  GameObject* box = dynamicBox("Box", {0, 2, 0});  // falls and rests inside the zone
  auto* boxLog = box->addComponent<BeginRecorder>();
  run(150);
  EXPECT_EQ(zoneLog->triggers, std::vector<Component*>{box->getComponent<BoxCollider>()});
  EXPECT_EQ(boxLog->triggers, std::vector<Component*>{trigger});
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);  // the trigger did not hold it up
}

TEST_F(PhysicsComponentsTest, ARemovedColliderEndsItsPairsQuietlyAndIsNotFound) {
  struct Case {
    const char* name;
    // A plain function pointer will do, as the lambdas below capture nothing.
    void (*remove)(Scene&, GameObject&);
  };
  const Case cases[] = {
      {"disable collider", [](Scene&, GameObject& o) { o.getComponent<Collider>()->setEnabled(false); }},
      {"deactivate object", [](Scene&, GameObject& o) { o.setActive(false); }},
      {"destroy collider", [](Scene& s, GameObject& o) { s.destroy(o.getComponent<Collider>()); }},
      {"destroy object", [](Scene& s, GameObject& o) { s.destroy(&o); }},
  };
  auto* groundLog = ground->addComponent<BeginRecorder>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference tests false once its object is destroyed, which the clean-up at the end of the
    // loop relies on; a plain pointer would dangle after the last case.
    const Ref<GameObject> box = dynamicBox(c.name, {0, 1, 0});
    run(40);
    // The ground's log keeps growing from case to case, so each one compares with the count just
    // before the removal.
    const std::size_t begins = groundLog->collisions.size();
    // Makes sure the box is there to be found, or the empty result after the removal would prove
    // nothing.
    ASSERT_EQ(at({0, 0.5f, 0}).size(), 1u);
    c.remove(scene(), *box);
    run(30);
    EXPECT_TRUE(at({0, 0.5f, 0}).empty());
    EXPECT_TRUE(at({0, -20, 0}).empty());  // a body left without collider fell, nothing followed it
    EXPECT_EQ(groundLog->collisions.size(), begins);
    if (box) scene().destroy(box.get());  // clear the spot for the next case
    run(1);
  }
}

TEST_F(PhysicsComponentsTest, ReenabledColliderComesBackInItsPlaceAndOrder) {
  GameObject* first = object("First", {5, 0.5f, 0});
  first->addComponent<BoxCollider>();
  GameObject* second = object("Second", {5, 0.5f, 0});
  second->addComponent<BoxCollider>();
  first->setActive(false);
  // Moved while inactive, First will span z from 0.1 to 1.1 and Second stays at -0.5 to 0.5. The
  // probe at 0.2 lies in both, the one at 1.0 only in First. No frame runs in this test, so the
  // queries themselves have to see every change.
  first->transform().setPosition({5, 0.5f, 0.6f});
  EXPECT_EQ(at({5, 0.5f, 0.2f}), std::vector<Collider*>{second->getComponent<Collider>()});
  first->setActive(true);
  // First is listed before Second although it came back later: the order follows creation, not the
  // latest enabling.
  EXPECT_EQ(at({5, 0.5f, 0.2f}),
            (std::vector<Collider*>{first->getComponent<Collider>(), second->getComponent<Collider>()}));
  EXPECT_EQ(at({5, 0.5f, 1.0f}), std::vector<Collider*>{first->getComponent<Collider>()});
}

TEST_F(PhysicsComponentsTest, OverlapQueriesFilterByTheObjectsLayersInCreationOrder) {
  std::vector<GameObject*> stack;
  for (int layer : {3, 1, 2, 1}) {
    // All four boxes share one place and have no bodies to push them apart, so only the mask can
    // tell them apart. Index 0 is on layer 3, 1 and 3 on layer 1, and 2 on layer 2.
    GameObject* o = object("L" + std::to_string(layer), {10, 0.5f, 0});
    o->setLayer(layer);
    o->addComponent<BoxCollider>();
    stack.push_back(o);
  }
  auto collider = [&](std::size_t i) { return static_cast<Collider*>(stack[i]->getComponent<BoxCollider>()); };
  run(1);
  // A layer's number is its bit: bits 1 and 3 give 2 + 8 = 10.
  const std::uint32_t layers1and3 = (1u << 1) | (1u << 3);
  EXPECT_EQ(overlapBox(scene(), {10, 0.5f, 0}, Vec3(0.2f), Quat(1, 0, 0, 0), layers1and3),
            (std::vector<Collider*>{collider(0), collider(1), collider(3)}));
  // A layer change by code is followed at the next step.
  stack[0]->setLayer(2);
  run(1);
  EXPECT_EQ(overlapSphere(scene(), {10, 0.5f, 0}, 0.2f, layers1and3),
            (std::vector<Collider*>{collider(1), collider(3)}));
  EXPECT_EQ(overlapSphere(scene(), {10, 0.5f, 0}, 0.2f, 1u << 2), (std::vector<Collider*>{collider(0), collider(2)}));
}

TEST_F(PhysicsComponentsTest, ObjectScaledFromZeroIsFoundOnceItGrows) {
  GameObject* stone = dynamicBox("Stone", {0, 1, 0});
  // Kinematic, so neither gravity nor the ground shifts it while it grows.
  stone->getComponent<RigidBody>()->setKinematic(true);
  // At scale 0 the box has no volume. The step has to get through that, and the collider must
  // still take up its later sizes.
  stone->transform().setLocalScale(Vec3(0));
  run(1);
  const Vec3 edge{0.8f, 1, 0};
  EXPECT_TRUE(at(edge).empty());
  // Each frame adds 0.1 to the scale. The half width is half the scale, so at i = 20 it is 1 and
  // covers the probe at x = 0.8, which the unscaled half width of 0.5 would not reach.
  for (int i = 1; i <= 20; ++i) {
    stone->transform().setLocalScale(Vec3(0.1f * static_cast<float>(i)));
    run(1);
  }
  EXPECT_EQ(at(edge), std::vector<Collider*>{stone->getComponent<Collider>()});
}

TEST_F(PhysicsComponentsTest, ChildCollidersRideTheirParentsBodyAndReportToIt) {
  GameObject* cart = object("Cart", {0, 3, 0});
  // The body sits on the parent, which has no collider of its own, and the colliders sit on
  // children without bodies. Contacts are therefore logged on the cart.
  cart->addComponent<RigidBody>();
  auto* cartLog = cart->addComponent<BeginRecorder>();
  GameObject* left = object("Left", {-1, 3, 0}, cart);
  GameObject* right = object("Right", {1, 3, 0}, cart);
  left->addComponent<BoxCollider>();
  right->addComponent<BoxCollider>();
  run(150);
  EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(right->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(at({1, 0.5f, 0}), std::vector<Collider*>{right->getComponent<Collider>()});
  // Both wheels hit the ground; the body's object hears of each.
  EXPECT_EQ(cartLog->collisions.size(), 2u);

  // Turned by code, the children's colliders swing round with the body.
  cart->transform().setPosition({10, 4, 0});
  // A turn of 90 degrees about y carries +x to -z, so Right goes from one unit along x to one unit
  // along -z: {10, 4, -1}.
  cart->transform().setEulerAngles({0, 90, 0});
  // Keeps the cart in the air, so the step before the query does not let it fall.
  cart->getComponent<RigidBody>()->setKinematic(true);
  run(1);
  EXPECT_EQ(at({10, 4, -1}), std::vector<Collider*>{right->getComponent<Collider>()});
}

TEST_F(PhysicsComponentsTest, ACollidersPlaceFollowsEveryChangeAboveItAndItsOwnFields) {
  // A wall two levels below the root, left still for some steps before each change.
  GameObject* city = object("City", {0, 0, 0});
  GameObject* block = object("Block", {5, 0, 0}, city);
  GameObject* wall = object("Wall", {5, 2, 0}, block);
  auto* box = wall->addComponent<BoxCollider>();
  GameObject* cart = object("Cart", {-20, 0, 0});
  cart->addComponent<RigidBody>()->setKinematic(true);
  const std::vector<Collider*> found{box};
  // After a change the collider must cover now and must have left gone. The changes build on each
  // other, so neither their order nor one entry can be altered without working out the points that
  // follow.
  struct Change {
    const char* what;
    std::function<void()> make;
    Vec3 now, gone;
  };
  // In the second change the scale of 2 doubles offsets and size alike: the wall goes from {5, 2,
  // 10} to {10, 4, 10}, and its top to y = 5. The probe at 4.9 would miss if only the place had
  // followed, as the top would then be at 4.5.
  const Change changes[] = {
      {"root moved",
       [&] {
         city->transform().setPosition({0, 0, 10});
       },
       {5, 2, 10},
       {5, 2, 0}},
      {"root scaled", [&] { city->transform().setLocalScale(Vec3(2)); }, {10, 4.9f, 10}, {5, 2, 10}},
      {"size set",
       [&] {
         // Under the scale of 2 this is 0.5 wide and 8 long: z now runs from 6 to 14, and x ends
         // at 10.25, which frees the point at 10.8.
         box->setSize({0.25f, 1, 4});
       },
       {10, 4, 13.5f},
       {10.8f, 4, 10}},
      {"parent turned",
       [&] {
         // Swings the long side from z to x, so the wall reaches 13.5 along x. When the parent is
         // dropped next, passing false keeps the local values: the wall lands at {0, 2, 0} without
         // scale, its length back along z from -2 to 2.
         block->transform().setLocalEulerAngles({0, 90, 0});
       },
       {13.5f, 4, 10},
       {10, 4, 13.5f}},
      {"parent dropped", [&] { wall->setParent(nullptr, false); }, {0, 2, 1.5f}, {13.5f, 4, 10}},
      {"under a body", [&] { wall->setParent(cart, false); }, {-20, 2, 1.5f}, {0, 2, 1.5f}},
      {"the body moved",
       [&] {
         // The wall now hangs under a kinematic body, so it has to follow the body's transform: 30
         // plus 1.5 gives z = 31.5.
         cart->transform().setPosition({-20, 0, 30});
       },
       {-20, 2, 31.5f},
       {-20, 2, 1.5f}},
      {"local write",
       [&] {
         wall->transform().setLocalPosition({0, 6, 0});
       },
       {-20, 6, 31.5f},
       {-20, 2, 31.5f}},
  };
  run(3);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    run(1);
    EXPECT_EQ(at(change.now), found);
    EXPECT_TRUE(at(change.gone).empty());
    // A few quiet steps, then the same question again: the new place must last and not slip back
    // to an older one.
    run(3);
    EXPECT_EQ(at(change.now), found);
  }
}

TEST_F(PhysicsComponentsTest, BodyAddedLaterTakesOverCollidersAndLeavesThemStaticWhenRemoved) {
  GameObject* crate = object("Crate", {0, 5, 0});
  crate->addComponent<BoxCollider>();
  run(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 5.0f);
  auto* body = crate->addComponent<RigidBody>();
  run(30);
  EXPECT_LT(crate->transform().position().y, 4.0f);
  scene().destroy(body);
  run(1);  // the body goes at the end of this frame
  // Read after the frame in which the body goes, since the crate may still have fallen during it.
  const float fallen = crate->transform().position().y;
  run(10);
  EXPECT_FLOAT_EQ(crate->transform().position().y, fallen);
  EXPECT_EQ(at({0, fallen, 0}), std::vector<Collider*>{crate->getComponent<Collider>()});
}

TEST_F(PhysicsComponentsTest, MeshColliderTakesItsPointsFromTheMeshHolder) {
  GameObject* rock = object("Rock", {0, 3, 0});
  // The point source is added before the collider, which has its eight points at once, with no
  // frame in between.
  rock->addComponent<CubePoints>();
  rock->addComponent<RigidBody>();
  auto* hull = rock->addComponent<MeshCollider>();
  EXPECT_EQ(hull->points().size(), 8u);
  run(150);
  EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsComponentsTest, SceneFileFieldsLoadAndSimulate) {
  // Pin stands in Ball's path at x = 0 but has no collider, so Ball falls past it. Pad is a
  // trigger without a body and stays where it is.
  const std::string text = R"({"objects": [
    {"name": "Ball", "position": [0, 3, 0], "layer": 4, "components": [
      {"type": "RigidBody", "Mass": 2.5, "Drag": 0.5, "AngularDrag": 1, "FreezeRotationX": true,
       "FreezeRotationY": true, "FreezeRotationZ": true, "FreezePositionX": true},
      {"type": "CapsuleCollider", "Radius": 0.25, "Height": 1, "Center": [0, 0.5, 0]}]},
    {"name": "Pad", "position": [5, 0.5, 0], "components": [
      {"type": "BoxCollider", "Size": [2, 1, 2], "Center": [0, 1, 0], "IsTrigger": true}]},
    {"name": "Pin", "position": [0, 1, 0], "components": [{"type": "RigidBody", "IsKinematic": true, "UseGravity": false}]}
  ]})";
  // The scene text names no assets, so the folder serves only as a root.
  AssetRegistry assets(std::filesystem::temp_directory_path().string());
  loadSceneText(scene(), assets, text, "scenes/Physics.json");
  GameObject* ball = scene().find("/Ball");
  auto* body = ball->getComponent<RigidBody>();
  auto* capsule = ball->getComponent<CapsuleCollider>();
  auto* pad = scene().find("/Pad")->getComponent<BoxCollider>();
  auto* pin = scene().find("/Pin")->getComponent<RigidBody>();
  EXPECT_FLOAT_EQ(body->mass(), 2.5f);
  EXPECT_FLOAT_EQ(body->drag(), 0.5f);
  EXPECT_FLOAT_EQ(body->angularDrag(), 1.0f);
  EXPECT_TRUE(body->FreezeRotationY && body->FreezePositionX && !body->FreezePositionY);
  EXPECT_FLOAT_EQ(capsule->Radius, 0.25f);
  EXPECT_TRUE(pad->isTrigger());
  EXPECT_TRUE(pin->isKinematic() && !pin->UseGravity);
  // Both bodies exist in the world straight after loading, before the first frame.
  EXPECT_EQ(body->handle().valid() && pin->handle().valid(), true);

  run(200);
  // The capsule's bottom sits at the centre offset minus half its height: on the ground.
  EXPECT_NEAR(ball->transform().position().y, 0.0f, 0.05f);
  // Only Ball is on layer 4, so the mask also shows that the layer was read from the file.
  EXPECT_EQ(at({0, 0.5f, 0}, 1u << 4), std::vector<Collider*>{capsule});
  // Pad's object is at y = 0.5 and its centre offset is 1, which puts the collider at 1.5. Overlap
  // queries find triggers too.
  EXPECT_EQ(at({5, 1.5f, 0}), std::vector<Collider*>{pad});
}

}  // namespace
// A collider the physics cannot build is refused with the file, like any other bad field,
// instead of failing when its object is first shown.
TEST_F(PhysicsComponentsTest, AColliderOfNegativeSizeInAFileIsRefusedNamingTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "BoxCollider", "Size": [24, -0.8, 24]})",
       "scenes/Physics.json: /Hidden/Ground: BoxCollider.Size: must not have a negative component"},
      {R"({"type": "CapsuleCollider", "Radius": -0.5})",
       "scenes/Physics.json: /Hidden/Ground: CapsuleCollider.Radius: must not be negative"},
      {R"({"type": "CapsuleCollider", "Height": -2})",
       "scenes/Physics.json: /Hidden/Ground: CapsuleCollider.Height: must not be negative"},
  };
  AssetRegistry assets(std::filesystem::temp_directory_path().string());
  for (const auto& [collider, message] : cases) {
    // The collider sits under an inactive parent, so the refusal has to come from loading the
    // fields, not from building the shape when the object is shown.
    const std::string text =
        std::string(
            R"({"objects": [{"name": "Hidden", "active": false, "children": [{"name": "Ground", "components": [)") +
        collider + "]}]}]}";
    try {
      loadSceneText(scene(), assets, text, "scenes/Physics.json");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << collider << " was loaded";
    } catch (const DataError& e) {
      EXPECT_STREQ(e.what(), message);
    }
    // A refused file must leave nothing behind, not even the parent that was fine in itself.
    EXPECT_EQ(scene().find("/Hidden"), nullptr);
  }
}

}  // namespace sw::test
