/*
 * Checks the cycle of a cracked stone: it hides, waits, grows back and can be found again, and
 * ignores further cracks until it is whole. The fixture makes a stone and a player and runs one
 * frame, so tests begin with a stone that has started. They call SmashingStones directly and then
 * follow its flags, renderer, scale and collider.
 */
#include "resources/stone.h"

#include <cmath>

#include "approx.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "resources_fixture.h"

namespace sw::test {
namespace {

// A mask with only the bit of the player's stone layer set, so queries skip the other layers.
constexpr std::uint32_t kPlayerStones = 1u << vocab::layer::PlayerStone;

class StoneTest : public ResourcesFixture {
protected:
  StoneTest() {
    GameObject* object = scene().createObject("Stone");
    object->setLayer(vocab::layer::PlayerStone);
    object->transform().setPosition(kStonePosition);
    object->addComponent<MeshHolder>()->Shape = MeshShape::Rock;
    renderer = object->addComponent<MeshRenderer>();
    object->addComponent<BoxCollider>();
    stone = object->addComponent<Stone>();
    stone->Rocks = rockBurst();
    player = carrier<Character>(Vec3(5, 2, 3), vocab::layer::Player, 4);
    // Lets the stone start and its collider reach the physics world before a test cracks it.
    frame();
  }

  // The fixture's stone is the only object on this layer, so a hit within 0.3 of its position
  // means the stone itself.
  bool findable() { return !overlapSphere(scene(), kStonePosition, 0.3f, kPlayerStones).empty(); }

  static constexpr Vec3 kStonePosition{5, 0.5f, 0};
  MeshRenderer* renderer = nullptr;
  Stone* stone = nullptr;
  Character* player = nullptr;
};

TEST_F(StoneTest, CrackedStoneHidesForTenSecondsThenGrowsBackInLengthOverTwoSeconds) {
  ASSERT_TRUE(findable());
  const double cracked = Time::time();
  stone->SmashingStones(&player->gameObject());

  // -1 stands for "not seen yet"; each time is recorded once, on the first frame that shows the
  // change.
  double shown = -1;
  double whole = -1;
  // The 12 seconds leave room for 10 hidden and about 0.87 growing. If the stone never becomes
  // whole, the value stays -1 and the checks below fail.
  while (whole < 0 && Time::time() < cracked + 12) {
    frame();
    const double now = Time::time();
    if (shown < 0 && renderer->enabled()) shown = now;
    if (!stone->IsDestroy) whole = now;
    if (shown < 0) {
      ASSERT_FALSE(findable()) << "at " << now - cracked << " s";
      ASSERT_EQ(stone->gameObject().transform().localScale(), Vec3(0));
    } else if (whole < 0) {
      ASSERT_FALSE(findable()) << "growing at " << now - cracked << " s";
      ASSERT_TRUE(stone->Born);
    }
  }
  const double frameTime = 1.0 / 60;
  EXPECT_GE(shown - cracked, 10 - 1e-6);
  // Changes show only at frame ends, so the stone may reappear up to one frame late.
  EXPECT_LE(shown - cracked, 10 + frameTime + 1e-6);
  const double growth = std::sqrt(3.0) / 2;  // |(1, 1, 1)| at 2 units per second
  EXPECT_GE(whole - shown, growth - frameTime);
  EXPECT_LE(whole - shown, growth + 2 * frameTime);
  EXPECT_FALSE(stone->Born);
  EXPECT_THAT(stone->gameObject().transform().localScale(), ApproxEq(Vec3(1)));
  frame();  // the enabled collider reaches the physics world at the next step
  EXPECT_TRUE(findable());
}

TEST_F(StoneTest, BurstAppearsAtTheStoneAQuarterAboveTheCrackingCharacter) {
  // The turn shows that the burst does not take over the stone's rotation.
  stone->gameObject().transform().setLocalRotation(quatFromEuler(Vec3(0, 40, 0)));
  stone->SmashingStones(&player->gameObject());

  const std::vector<Rock*> made = bursts();
  ASSERT_EQ(made.size(), 1u);
  const Transform& placed = made[0]->gameObject().transform();
  // x and z come from the stone at (5, 0.5, 0), the height from the player: 2 + 0.25 = 2.25.
  EXPECT_THAT(placed.position(), ApproxEq(Vec3(5, 2.25f, 0)));
  EXPECT_THAT(placed.eulerAngles(), ApproxEq(Vec3(0)));
  EXPECT_EQ(made[0]->Target.get(), &player->gameObject());
  EXPECT_EQ(stone->Target.get(), &player->gameObject());
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(stone->gameObject().getComponent<BoxCollider>()->enabled());
}

// secondsAfterFirst sets when the second crack comes, and growing is the value Born must have
// then.
struct SecondCrack {
  const char* name;
  double secondsAfterFirst;
  bool growing;
};

class StoneSecondCrackTest : public StoneTest, public ::testing::WithParamInterface<SecondCrack> {};

TEST_P(StoneSecondCrackTest, IsIgnoredUntilTheStoneIsWhole) {
  stone->SmashingStones(&player->gameObject());
  runFor(GetParam().secondsAfterFirst);
  ASSERT_EQ(stone->Born, GetParam().growing);

  // A different carrier, so a crack that was wrongly accepted would show up as a changed Target.
  Character* other = carrier<Character>(Vec3(0, 7, 0), vocab::layer::Player, 4);
  // Counted just before the second crack, because the first burst may or may not have gone by
  // then.
  const std::size_t before = bursts().size();
  stone->SmashingStones(&other->gameObject());

  EXPECT_EQ(bursts().size(), before);
  EXPECT_EQ(stone->Target.get(), &player->gameObject());
  EXPECT_TRUE(stone->IsDestroy);
  EXPECT_EQ(stone->Born, GetParam().growing);
}

// 10.2 s falls between the end of hiding at 10 s and full size at about 10.87 s.
INSTANTIATE_TEST_SUITE_P(States, StoneSecondCrackTest,
                         ::testing::Values(SecondCrack{"Cracked", 1, false}, SecondCrack{"Growing", 10.2, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace sw::test
