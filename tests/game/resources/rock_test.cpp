/*
 * Tests how the fragments of a burst scatter, take the carrier's material, fly to its brick slots
 * and become bricks. Most tests build the burst by hand with fragments at chosen positions, so
 * that distances and speeds can be worked out; one instantiates the template to cover the physics
 * phase. The flight tests step frames until Follow turns true and then check what the following
 * frames do to the fragments and to the carrier's LengthListBrick.
 */
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "resources_fixture.h"

namespace sw::test {
namespace {

class RockTest : public ResourcesFixture {
protected:
  // A burst made in code: fragments without physics, placed where a test wants them.
  Rock* burst(GameObject& target, const std::vector<Vec3>& fragmentPositions) {
    GameObject* root = scene().createObject("Burst");
    Rock* rock = root->addComponent<Rock>();
    // Set before any frame runs, so the burst has its target from its first update.
    rock->Target = &target;
    for (const Vec3& p : fragmentPositions) {
      GameObject* fragment = scene().createObject("Fragment", root);
      fragment->transform().setPosition(p);
      // Rocks keeps the order of fragmentPositions, which lets tests address a fragment by its
      // index.
      rock->Rocks.push_back(fragment);
    }
    return rock;
  }
  // Frames until the fragments start to follow; the next frame is the first that moves them.
  void untilFollowing(const Rock& rock) {
    // The limit of 60 frames turns a burst that never follows into a failure instead of an endless
    // loop.
    for (int i = 0; i < 60 && !rock.Follow; ++i) frame();
    ASSERT_TRUE(rock.Follow);
  }
  static Vec3 slotPosition(const Character& c, int i) { return c.ListBrick[i]->transform().position(); }
  static Vec3 positionOf(const Ref<GameObject>& o) { return o->transform().position(); }

  // This initialiser runs after the base constructor has set the scene, which carrier() needs.
  // Slot i sits at (0, 1 + 0.3 * i, -0.5), so slot 2 is at height 1.6.
  Character* player = carrier<Character>(Vec3(0), vocab::layer::Player, 8);
};

TEST_F(RockTest, TemplateFragmentsScatterUnderPhysicsThenLoseIt) {
  player->Original_Material = std::make_shared<Material>();
  GameObject* root = scene().instantiate(*rockBurst()->root, Vec3(0, 3, 20), Quat(1, 0, 0, 0));
  Rock* rock = root->getComponent<Rock>();
  ASSERT_NE(rock, nullptr);
  rock->Target = &player->gameObject();
  ASSERT_GE(rock->Rocks.size(), 4u);
  std::vector<Vec3> offsets;
  // Taken before the first frame, while the fragments still stand where the template puts them.
  for (const Ref<GameObject>& f : rock->Rocks) offsets.push_back(positionOf(f) - root->transform().position());

  frame();
  for (const Ref<GameObject>& f : rock->Rocks) {
    EXPECT_EQ(f->getComponent<MeshRenderer>()->sharedMaterial(), player->Original_Material);
    EXPECT_NE(f->getComponent<RigidBody>(), nullptr);
  }
  runFor(0.15);
  // Confirms that the scatter phase is still on, so the movement measured below comes from the
  // fling and not from the flight to the carrier.
  ASSERT_FALSE(rock->Follow);
  for (std::size_t i = 0; i < rock->Rocks.size(); ++i) {
    const Vec2 sideways(offsets[i].x, offsets[i].z);
    if (glm::length(sideways) < 0.1f) continue;  // the one above the centre is flung upwards
    // Only the horizontal part is compared, as gravity changes the height. An offset of (1, 0) and
    // a move of (0.3, 0.1) give a dot product of 0.3, which counts as outwards.
    const Vec3 moved = positionOf(rock->Rocks[i]) - root->transform().position() - offsets[i];
    EXPECT_GT(glm::dot(Vec2(moved.x, moved.z), sideways), 0) << "fragment " << i << " was not flung outwards";
  }
  untilFollowing(*rock);
  frame();
  for (const Ref<GameObject>& f : rock->Rocks) {
    // A fragment may be gone by now, and its reference then tests false.
    if (!f) continue;
    EXPECT_EQ(f->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(f->getComponent<BoxCollider>(), nullptr);
  }
}

TEST_F(RockTest, SpeedIsTwentyFivePlusTheBricksAndRisesWithEachArrival) {
  // With two bricks carried, slot 2 is the next to fill.
  player->LengthListBrick = 2;
  // In array order: far, arriving (2 -> 3 bricks), far, far; each move aims at the slot current then.
  Rock* rock = burst(player->gameObject(),
                     {Vec3(10, 0, 0), slotPosition(*player, 2) + Vec3(0.05f, 0, 0), Vec3(-10, 0, 0), Vec3(0, 0, 10)});
  untilFollowing(*rock);
  std::vector<Vec3> before;
  for (const Ref<GameObject>& f : rock->Rocks) before.push_back(positionOf(f));

  frame();
  const float dt = Time::deltaTime();
  EXPECT_EQ(player->LengthListBrick, 3);
  const struct {
    int fragment;
    float speed;
    int slot;
  } moves[] = {{0, 27, 2}, {2, 28, 3}, {3, 28, 3}};
  // Fragment 0 moves first at 25 + 2 = 27 towards slot 2. Fragment 1 arrives and raises the count
  // to 3, so fragments 2 and 3 move at 28 towards slot 3. In a frame of 1/60 s that is 0.45 and
  // about 0.467 units. Fragment 1 is left out because it arrives.
  for (const auto& m : moves) {
    const Vec3 moved = positionOf(rock->Rocks[m.fragment]) - before[m.fragment];
    EXPECT_NEAR(glm::length(moved), m.speed * dt, 1e-4) << "fragment " << m.fragment;
    const Vec3 towardsSlot = glm::normalize(slotPosition(*player, m.slot) - before[m.fragment]);
    EXPECT_NEAR(glm::dot(glm::normalize(moved), towardsSlot), 1, 1e-5) << "fragment " << m.fragment;
  }
  frame();
  EXPECT_FALSE(rock->Rocks[1]);
  EXPECT_TRUE(rock->Rocks[0]);
}

TEST_F(RockTest, EveryFragmentChargesOneBrickAndTheEmptyBurstGoes) {
  Rock* rock = burst(player->gameObject(), {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)});
  // The reference turns false once the object is destroyed, whereas the raw rock pointer must not
  // be used after that.
  Ref<GameObject> root = &rock->gameObject();
  runFor(2);
  EXPECT_EQ(player->LengthListBrick, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(player->ListBrick[i]->activeSelf()) << "slot " << i;
  // Four fragments fill slots 0 to 3 and no more.
  EXPECT_FALSE(player->ListBrick[4]->activeSelf());
  EXPECT_FALSE(root);
}

// The arrival limit includes its end point. Slot 0 is at x = 0, so adding 0.1f there brings in no
// rounding.
TEST_F(RockTest, FragmentExactlyATenthAwayArrives) {
  // No movement at time scale 0, so only the distance test decides.
  Rock* rock = burst(player->gameObject(), {slotPosition(*player, 0) + Vec3(0.1f, 0, 0)});
  Ref<GameObject> fragment = rock->Rocks[0];
  untilFollowing(*rock);
  Time::setTimeScale(0);
  frame();
  EXPECT_EQ(player->LengthListBrick, 1);
  EXPECT_FALSE(fragment);
}

// The first fragment is within arrival range and would charge a brick if arrival were handled
// before the stop; the second shows that distant fragments go too.
TEST_F(RockTest, CarrierStoppingDestroysTheBurstWithoutCharging) {
  Rock* rock = burst(player->gameObject(), {slotPosition(*player, 0) + Vec3(0.05f, 0, 0), Vec3(0, 0, 20)});
  Ref<GameObject> root = &rock->gameObject();
  Ref<GameObject> far = rock->Rocks[1];
  untilFollowing(*rock);
  player->StopMove = true;
  frame();
  EXPECT_FALSE(root);
  EXPECT_FALSE(far);
  EXPECT_EQ(player->LengthListBrick, 0);
  EXPECT_FALSE(player->ListBrick[0]->activeSelf());
}

// asCompetitor picks the component the carrier gets, and recoloured is the expected outcome.
struct Colouring {
  const char* name;
  int layer;
  bool asCompetitor;
  bool recoloured;
};

// RockTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RockColouringTest : public RockTest, public ::testing::WithParamInterface<Colouring> {};

TEST_P(RockColouringTest, FragmentsTakeTheCarrierMaterialByLayer) {
  // Both materials are default ones, so the check compares pointers: own is the carrier's, white
  // is what the fragments start with.
  const auto own = std::make_shared<Material>();
  GameObject* target = nullptr;
  if (GetParam().asCompetitor) {
    auto* c = carrier<Competitors>(Vec3(0), GetParam().layer, 2);
    c->Original_Material = own;
    target = &c->gameObject();
  } else {
    auto* c = carrier<Character>(Vec3(0), GetParam().layer, 2);
    c->Original_Material = own;
    target = &c->gameObject();
  }
  Rock* rock = burst(*target, {Vec3(3, 0, 0), Vec3(-3, 0, 0)});
  const auto white = std::make_shared<Material>();
  // Hand-built fragments have no renderer, so each gets one before the first frame, when the
  // recolouring happens.
  for (const Ref<GameObject>& f : rock->Rocks) f->addComponent<MeshRenderer>()->setSharedMaterial(white);
  frame();
  for (const Ref<GameObject>& f : rock->Rocks)
    EXPECT_EQ(f->getComponent<MeshRenderer>()->sharedMaterial(), GetParam().recoloured ? own : white);
}

// The last case has a Character with a material of its own on layer 0 and expects no recolouring,
// so the layer decides and not the component alone.
INSTANTIATE_TEST_SUITE_P(Layers, RockColouringTest,
                         ::testing::Values(Colouring{"Player", vocab::layer::Player, false, true},
                                           Colouring{"Competitor", vocab::layer::Competitor, true, true},
                                           Colouring{"CharacterOnOtherLayer", 0, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace sw::test
