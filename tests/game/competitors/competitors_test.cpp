/*
 * Puts a hand-built rival through loading, unloading, the walk to its result point and the win or
 * loss display, reading the outcome from its public fields, its tag and the components beside it.
 * The fixture builds the rival with four hidden brick slots, and each test then calls methods in
 * the order a race would and looks at the same object after each step. Some effects are checked at
 * once, while those of the walk to the result point are checked after a frame has run.
 */
#include "competitors/competitors.h"

#include "approx.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "player_fixture.h"

namespace sw::test {
namespace {

class CompetitorsTest : public PlayerFixture {
protected:
  // The rival needs its sibling components in place before the closing frame, which runs the
  // engine once over the finished object so that tests start from a settled state.
  CompetitorsTest() {
    GameObject* object = scene().createObject("Rival");
    object->setLayer(vocab::layer::Competitor);
    object->addComponent<RigidBody>()->setUseGravity(false);
    object->addComponent<CapsuleCollider>();
    object->addComponent<Animator>()->setController(characterController());
    object->addComponent<NavAgent>();
    rival = object->addComponent<Competitors>();
    // Slots start hidden, so shown() begins as four times false and each true in it comes from a
    // charge.
    for (int i = 0; i < 4; ++i) {
      GameObject* slot = scene().createObject("Slot" + std::to_string(i), object);
      slot->addComponent<MeshHolder>();
      slot->addComponent<MeshRenderer>();
      slot->setActive(false);
      rival->ListBrick.push_back(slot);
    }
    frame();
  }

  // Reads each slot's own active flag in ListBrick order, so position i in the result is slot i.
  std::vector<bool> shown() const {
    std::vector<bool> s;
    for (const Ref<GameObject>& slot : rival->ListBrick) s.push_back(slot->activeSelf());
    return s;
  }

  Competitors* rival = nullptr;
};

// Bare has no renderer, so it is skipped, and Deep is skipped because it is a grandchild although
// it has one. Both keep layer 0, which shows that the layer change reaches just the collected
// stones.
TEST_F(CompetitorsTest, ManageStoneTakesRenderedDirectChildrenInOrderOntoItsLayer) {
  GameObject* group = scene().createObject("Group");
  GameObject* a = scene().createObject("A", group);
  a->addComponent<MeshRenderer>();
  GameObject* bare = scene().createObject("Bare", group);
  GameObject* b = scene().createObject("B", group);
  b->addComponent<MeshRenderer>();
  GameObject* deep = scene().createObject("Deep", bare);
  deep->addComponent<MeshRenderer>();

  rival->ManageStone(group);
  ASSERT_EQ(rival->ListPointStone.size(), 2u);
  EXPECT_EQ(rival->ListPointStone[0].get(), a);
  EXPECT_EQ(rival->ListPointStone[1].get(), b);
  EXPECT_EQ(a->layer(), vocab::layer::CompetitorStone);
  EXPECT_EQ(b->layer(), vocab::layer::CompetitorStone);
  EXPECT_EQ(bare->layer(), 0);
  EXPECT_EQ(deep->layer(), 0);
}

TEST_F(CompetitorsTest, UnloadingHidesSlotsInReverseAndEmptyingFreesTheAgent) {
  rival->EmptyBricks();  // not unloading: nothing
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Untagged);

  for (int i = 0; i < 3; ++i) rival->ChargeBricks();
  ASSERT_EQ(rival->LengthListBrick, 3);
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Full);
  rival->BricksDischarge();
  // Three charges lit slots 0 to 2. One discharge lowers the count to 2 and hides slot 2, the last
  // one lit.
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(rival->IsBuild);
  EXPECT_FALSE(rival->NMA->enabled());
  EXPECT_TRUE(rival->AM->getBool("Build"));
  rival->BricksDischarge();
  rival->BricksDischarge();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(rival->LengthListBrick, 0);

  // This call takes effect, unlike the one at the start, because the discharges have set IsBuild.
  rival->EmptyBricks();
  EXPECT_FALSE(rival->IsBuild);
  EXPECT_TRUE(rival->NMA->enabled());
  EXPECT_FALSE(rival->AM->getBool("Build"));
  EXPECT_TRUE(rival->AM->getBool("Run"));
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Empty);
}

TEST_F(CompetitorsTest, ResultRunDropsThePhysicsAndEndsSnappedAtThePoint) {
  // Five charges against four slots: the extra one must not break the rival, and the hand-over
  // below must still hide all four.
  for (int i = 0; i < 5; ++i) rival->ChargeBricks();
  rival->IsCraft = true;
  rival->ManageGoToPointResult(Vec3(-2, 9, 1));
  EXPECT_FALSE(rival->IsCraft);
  EXPECT_TRUE(rival->StopMove);
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Empty);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
  frame();
  EXPECT_EQ(rival->gameObject().getComponent<RigidBody>(), nullptr);
  EXPECT_EQ(rival->gameObject().getComponent<CapsuleCollider>(), nullptr);

  // Each axis is 0.05 off, about 0.07 m in the horizontal plane, near enough to count as arrived.
  // The target's height of 9 is ignored: x and z snap to -2 and 1 while y stays 3.
  rival->transform().setPosition(Vec3(-2.05f, 3, 1.05f));
  frame();
  EXPECT_FALSE(rival->GoToPointResult);
  EXPECT_THAT(rival->transform().position(), ApproxEq(Vec3(-2, 3, 1)));
  EXPECT_THAT(rival->transform().forward(), ApproxEq(Vec3(0, 0, -1)));
  EXPECT_FALSE(rival->NMA->enabled());
}

TEST_F(CompetitorsTest, ResultShowsCrownOrTearsAndHidesTheHammerOnlyOnLoss) {
  // Each outcome gets fresh props, so what the win showed or hid cannot carry over into the loss.
  for (bool won : {true, false}) {
    GameObject* hammer = scene().createObject("Hammer");
    GameObject* crown = scene().createObject("Crown");
    GameObject* tears = scene().createObject("Tears");
    crown->setActive(false);
    tears->setActive(false);
    rival->Hammer = hammer;
    rival->Crown = crown;
    rival->FX_Tear = tears;
    rival->Result(won);
    EXPECT_EQ(crown->activeSelf(), won);
    EXPECT_EQ(tears->activeSelf(), !won);
    EXPECT_EQ(hammer->activeSelf(), won);
  }
}

}  // namespace
}  // namespace sw::test
