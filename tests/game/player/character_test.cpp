/*
 * Checks what a character does between the start of a race and the result screen: finding and
 * cracking stones, filling and emptying its bag, registering at the site, walking to its result
 * place, throwing the hammer and counting up its bricks. Most tests call the character's methods
 * directly and read its public flags, animator values and bag slots, while those on searching,
 * touching and moving let frames run. The bag is the state that links them: charging raises the
 * brick count, discharging lowers it and starts building, and emptying ends the visit.
 */
#include <cmath>
#include <numbers>

#include "approx.h"
#include "building/building.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/wav_file.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/body_renderer.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "player_fixture.h"
#include "resources/stone.h"

namespace sw::test {
namespace {

// Stones and characters are matched by this text, so spacing and the three decimals have to agree
// exactly with the codes ManageColor() produces.
constexpr const char* kOwnColour = "RGBA(1.000, 0.000, 0.000, 1.000)";
constexpr const char* kOtherColour = "RGBA(0.000, 0.000, 1.000, 1.000)";

// Counts the bag slots that can be seen. This may differ from LengthListBrick, which leaves the
// last slot out.
int shownSlots(const Character& c) {
  int shown = 0;
  for (const Ref<GameObject>& slot : c.ListBrick) shown += slot->activeSelf() ? 1 : 0;
  return shown;
}

class CharacterTest : public PlayerFixture {
protected:
  CharacterTest() {
    makeGround();
    player = makePlayer(Vec3(0, 0, 0), 3);
    player->CodeColor = kOwnColour;
  }

  Character* player = nullptr;
};

TEST_F(CharacterTest, FirstHitOfAnotherColourStopsTheSearchForThatStep) {
  // Both stones are 0.6 from the player, on opposite sides, so both are within reach and only
  // their colours decide the outcome.
  GameObject* other = makeStone(Vec3(0.6f, 1, 0), kOtherColour, vocab::layer::PlayerStone);
  GameObject* own = makeStone(Vec3(-0.6f, 1, 0), kOwnColour, vocab::layer::PlayerStone);
  player->Play();
  runFor(0.1);
  EXPECT_FALSE(player->IsCraft);
  EXPECT_FALSE(player->DefaultStone);

  // With the foreign stone gone a later step finds the player's own one, so a blocked search is
  // tried again and not given up.
  scene().destroy(other);
  runFor(0.1);
  EXPECT_TRUE(player->IsCraft);
  EXPECT_EQ(player->DefaultStone.get(), own);
}

TEST_F(CharacterTest, StandingStillNextToItsStoneCracksItAndRecovers) {
  GameObject* stone = makeStone(Vec3(1.2f, 0.5f, 0), kOwnColour, vocab::layer::PlayerStone);
  runFor(0.1);
  EXPECT_FALSE(player->IsCraft) << "no search before the race starts";

  player->Play();
  runFor(0.1);  // joystick released all along
  ASSERT_TRUE(player->IsCraft);
  EXPECT_TRUE(player->RB->isKinematic());
  // The bag moves to another parent for the time of the cracking, and ResetAfterCraft() has to
  // bring it back to the character.
  EXPECT_EQ(player->CarryBag->parent(), player->CarryBagWithoutRig.get());
  // The stone lies along +X at a height of 0.5. The character turns to it on the level only,
  // without tilting upwards.
  EXPECT_THAT(player->transform().forward(), ApproxEq(Vec3(1, 0, 0)));

  // Called through its name, so the result also shows that the method is registered under it.
  // Renaming the method alone would fail here.
  EXPECT_TRUE(player->callMethod("CrackingStone"));
  EXPECT_TRUE(stone->getComponent<Stone>()->IsDestroy);
  EXPECT_FALSE(player->DefaultStone);
  player->CrackingStone();  // without a stone: nothing

  EXPECT_TRUE(player->callMethod("ResetAfterCraft"));
  EXPECT_FALSE(player->IsCraft);
  EXPECT_FALSE(player->RB->isKinematic());
  EXPECT_EQ(player->CarryBag->parent(), &player->gameObject());
  // The character still stands beside the stone, so only the stone's destroyed state keeps it from
  // being picked again.
  runFor(0.1);
  EXPECT_FALSE(player->IsCraft) << "a cracked stone is not found again";
}

// One bag size with a number of arriving bricks, and the count and tag expected afterwards.
struct Arrivals {
  int slots;
  int arrivals;
  int counted;
  const char* tag;
};

class ChargeBricksTest : public PlayerFixture, public ::testing::WithParamInterface<Arrivals> {};

// The count stops at one less than the number of slots, while slots go on being shown until all
// are visible. Further arrivals change nothing.
TEST_P(ChargeBricksTest, TheLastSlotIsShownButNeverCounted) {
  const Arrivals a = GetParam();
  Character* c = makePlayer(Vec3(0, 5, 0), a.slots, false);
  for (int i = 0; i < a.arrivals; ++i) c->ChargeBricks();
  EXPECT_EQ(c->LengthListBrick, a.counted);
  EXPECT_EQ(shownSlots(*c), std::min(a.arrivals, a.slots));
  EXPECT_EQ(c->gameObject().tag(), a.tag);
}

// Ten slots and ten arrivals show 10 but count 9, and an eleventh leaves both as they are. With a
// single slot the count stays at 0 and the tag does not become Full.
INSTANTIATE_TEST_SUITE_P(Bags, ChargeBricksTest,
                         ::testing::Values(Arrivals{10, 10, 9, vocab::tag::Full}, Arrivals{10, 11, 9, vocab::tag::Full},
                                           Arrivals{10, 3, 3, vocab::tag::Full},
                                           Arrivals{1, 1, 0, vocab::tag::Untagged},
                                           Arrivals{1, 4, 0, vocab::tag::Untagged}));

TEST_F(CharacterTest, OneBrickHandedOverThenTheBagIsEmpty) {
  player->EmptyBricks();  // no brick of a visit handed over: nothing
  EXPECT_EQ(player->gameObject().tag(), vocab::tag::Untagged);

  player->ChargeBricks();
  // Handing over the only counted brick brings the count from 1 to 0 and puts the character into
  // building: animation, flag and kinematic body change together.
  player->BricksDischarge();
  EXPECT_EQ(player->LengthListBrick, 0);
  EXPECT_EQ(shownSlots(*player), 0);
  EXPECT_TRUE(player->AM->getBool("Build"));
  EXPECT_FALSE(player->AM->getBool("Run"));
  EXPECT_TRUE(player->IsBuild);
  EXPECT_TRUE(player->RB->isKinematic());

  // A brick has been handed over by now, so this call takes effect, unlike the first: it sets the
  // Empty tag and undoes the building state.
  player->EmptyBricks();
  EXPECT_EQ(player->gameObject().tag(), vocab::tag::Empty);
  EXPECT_FALSE(player->AM->getBool("Build"));
  EXPECT_FALSE(player->IsBuild);
  EXPECT_FALSE(player->RB->isKinematic());
}

TEST_F(CharacterTest, AFullBagLeavesItsLastSlotShownAfterHandingOver) {
  for (int i = 0; i < 3; ++i) player->ChargeBricks();
  ASSERT_EQ(player->LengthListBrick, 2);
  // Each hand-over lowers the count and hides the slot at the new count: 2 to 1 hides slot 1, then
  // 1 to 0 hides slot 0. Slot 2 was not counted, so it stays visible.
  player->BricksDischarge();
  EXPECT_FALSE(player->ListBrick[1]->activeSelf());
  player->BricksDischarge();
  EXPECT_FALSE(player->ListBrick[0]->activeSelf());
  EXPECT_TRUE(player->ListBrick[2]->activeSelf());
  EXPECT_EQ(player->LengthListBrick, 0);
}

// What the player brings to the site, and whether the site should then list it.
struct Visit {
  int bricks;
  bool building;
  bool registered;
};

class SiteVisitTest : public CharacterTest, public ::testing::WithParamInterface<Visit> {};

TEST_P(SiteVisitTest, TouchingTheSiteRegistersOnlyWithBricksAndNotWhileBuilding) {
  GameObject* object = scene().createObject("Site");
  object->setTag(vocab::tag::Building);
  object->transform().setPosition(Vec3(0.7f, 1, 0));
  object->addComponent<BoxCollider>();
  auto* site = object->addComponent<Building>();
  // The site needs an entry ready for the player; it starts as null, so a registration can be told
  // from none.
  site->Competitors.assign(1, nullptr);
  site->Rate = 1e9;  // no build tick during the test
  for (int i = 0; i < GetParam().bricks; ++i) player->ChargeBricks();
  player->IsBuild = GetParam().building;
  runFor(0.1);
  EXPECT_EQ(site->Competitors[0] == &player->gameObject(), GetParam().registered);
}

// The first case registers. The other two each change one condition, an empty bag or a visit
// already under way, and either is enough to prevent it.
INSTANTIATE_TEST_SUITE_P(Bags, SiteVisitTest,
                         ::testing::Values(Visit{1, false, true}, Visit{0, false, false}, Visit{1, true, false}));

TEST_F(CharacterTest, ArrivalIsHorizontalAndSnapsOntoThePointFacingBack) {
  player->ChargeBricks();
  player->ManageGoToPointResult(Vec3(3, 7, 4));
  EXPECT_TRUE(player->StopMove);
  // The given height of 7 is replaced by the character's own, so the goal lies level with it.
  EXPECT_THAT(player->Point_Result, ApproxEq(Vec3(3, player->transform().position().y, 4)));
  EXPECT_TRUE(player->NMA->enabled());
  EXPECT_TRUE(player->AM->getBool("Run"));
  EXPECT_EQ(shownSlots(*player), 0);
  // The collider is looked for only after a frame, when its removal has taken effect.
  frame();
  EXPECT_EQ(player->gameObject().getComponent<CapsuleCollider>(), nullptr);

  player->transform().setPosition(Vec3(3.15f, 2, 4));
  frame();
  EXPECT_TRUE(player->GoToPointResult) << "0.15 away is not there yet";

  // The offset is 0.06 on both axes, about 0.085 in all, which counts as arrived where 0.15 did
  // not. The character is then set exactly on x = 3 and z = 4 and keeps its height of 2.
  player->transform().setPosition(Vec3(3.06f, 2, 3.94f));
  frame();
  EXPECT_FALSE(player->GoToPointResult);
  EXPECT_THAT(player->transform().position(), ApproxEq(Vec3(3, 2, 4)));
  EXPECT_THAT(player->transform().forward(), ApproxEq(Vec3(0, 0, -1)));
  EXPECT_THAT(player->transform().up(), ApproxEq(Vec3(0, 1, 0)));
  EXPECT_FALSE(player->NMA->enabled());
  EXPECT_FALSE(player->AM->getBool("Run"));
}

TEST_F(CharacterTest, TheThrownHammerLeavesTheHandWithItsOwnBodyAndHull) {
  GameObject* hand = scene().createObject("Hand", &player->gameObject());
  hand->transform().setLocalPosition(Vec3(0.4f, 1.2f, 0));
  GameObject* hammer = scene().createObject("Hammer", hand);
  GameObject* head = scene().createObject("Head", hammer);
  head->transform().setLocalPosition(Vec3(0, 0.5f, 0));
  head->addComponent<MeshHolder>()->Size = Vec3(0.2f);
  player->Hammer = hammer;
  // A frame runs before the hand's position is noted, so the throw is compared with a settled
  // pose.
  frame();
  const Vec3 held = hammer->transform().position();

  EXPECT_TRUE(player->callMethod("ShootHammer"));
  // Letting go of the hand must not move the hammer: its world position stays the same although it
  // no longer has a parent.
  EXPECT_EQ(hammer->parent(), nullptr);
  EXPECT_THAT(hammer->transform().position(), ApproxEq(held));
  ASSERT_NE(hammer->getComponent<RigidBody>(), nullptr);
  auto* hull = hammer->getComponent<MeshCollider>();
  ASSERT_NE(hull, nullptr);
  ASSERT_FALSE(hull->points().empty());
  // The head is 0.2 high and sits 0.5 up the hammer, so its points lie between 0.4 and 0.6. Taken
  // in the head's own space they would lie around 0 and fail.
  for (const Vec3& p : hull->points()) EXPECT_NEAR(p.y, 0.5f, 0.11f) << "the head's points, in the hammer's space";

  runFor(0.1);
  EXPECT_GT(hammer->transform().position().z, held.z + 0.5f) << "thrown along the character's forward axis";
}

// The number to count up to and roughly how many frames that takes.
struct CountUp {
  int total;
  int framesToEnd;
};

class CountUpTest : public CharacterTest, public ::testing::WithParamInterface<CountUp> {};

TEST_P(CountUpTest, TheRowCountsUpInWholeNumbersForAboutASecond) {
  GameObject* row = scene().createObject("Row");
  auto* image = row->addComponent<UiImage>();
  auto* label = scene().createObject("Count", row)->addComponent<UiLabel>();
  // The row takes its colour from this material, so it has to exist before ManageBrickCollected()
  // is called.
  player->Original_Material = std::make_shared<Material>();
  player->Original_Material->color = Color{0, 1, 0, 1};
  player->BricksCollected = GetParam().total;
  player->ManageBrickCollected(row);
  EXPECT_TRUE(image->Color == player->Original_Material->color);

  // Starting at -1 lets a first reading of 0 pass, and the limit of 200 frames ends the loop if
  // the count does not finish.
  int frames = 0;
  int last = -1;
  while (player->CountBricksCollected && frames < 200) {
    frame();
    ++frames;
    const int shown = std::stoi(label->Text);
    EXPECT_GE(shown, last);
    last = shown;
  }
  EXPECT_EQ(label->Text, std::to_string(GetParam().total));
  EXPECT_NEAR(frames, GetParam().framesToEnd, 2);
}

// A total of 0 is done in the first frame. A total of 40 takes about a second, some 60 frames and
// one more to finish.
INSTANTIATE_TEST_SUITE_P(Totals, CountUpTest, ::testing::Values(CountUp{0, 1}, CountUp{40, 61}));

// 11025 samples at 22050 per second last exactly half a second, the length the timing in the sound
// test relies on.
std::vector<std::uint8_t> halfSecondTone() {
  std::vector<float> samples(11025);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050.0));
  return encodeWavMono16(samples, 22050);
}

class BuildingSoundTest : public CharacterTest {
protected:
  BuildingSoundTest() {
    engine_.provide(&device_);
    player->ClipBuilding =
        Asset<SoundClip>(std::make_shared<SoundClip>(SoundClip::fromMemory(device_, tone_, "tone")), "tone");
    // Two of the three slots are filled, so both bricks are counted and BricksDischarge() can be
    // called twice.
    for (int i = 0; i < 2; ++i) player->ChargeBricks();
  }
  // Members of this class are destroyed before those of its base. Without this, the scene held by
  // the engine would outlive device_.
  ~BuildingSoundTest() override { engine_.setScene(nullptr); }  // sources go before the device

  AudioDevice device_{AudioSettings{.headless = true}};
  std::vector<std::uint8_t> tone_ = halfSecondTone();
};

TEST_F(BuildingSoundTest, TheBuildingSoundIsNotRestartedWhilePlaying) {
  player->BricksDischarge();
  EXPECT_TRUE(player->AS->isPlaying());
  runFor(0.3);
  player->BricksDischarge();  // still playing: not started again
  // This reaches 0.6 s. A clip started once ended at 0.5 s, while one restarted at 0.3 s would run
  // until 0.8 s.
  runFor(0.3);
  EXPECT_FALSE(player->AS->isPlaying()) << "a restart at 0.3 s would still play";
  // Both bricks have been handed over, so a new one is needed for the next discharge.
  player->ChargeBricks();
  player->BricksDischarge();
  EXPECT_TRUE(player->AS->isPlaying()) << "a finished clip plays again";
}

// A kind of body and which of its two materials should take the palette colour.
struct Tint {
  const char* kind;
  bool tintsFirst;
  bool tintsSecond;
};

class ManageColorTest : public CharacterTest, public ::testing::WithParamInterface<Tint> {};

TEST_P(ManageColorTest, BricksShareThePaletteAndTheBodyTintsItsOwnCopy) {
  GameObject* bodyObject = scene().createObject("Body", &player->gameObject());
  auto* body = bodyObject->addComponent<BodyRenderer>();
  const Color white{1, 1, 1, 1};
  auto first = std::make_shared<Material>();
  auto second = std::make_shared<Material>();
  body->Materials = {Asset<Material>(first, "first"), Asset<Material>(second, "second")};
  player->Body = body;
  auto palette = std::make_shared<Material>();
  palette->color = Color{0.2f, 0.4f, 0.6f, 1};

  // The colour code, the brick slots and the stored material are set for any kind. Only the
  // tinting of the body depends on the name, and "Robot" tints neither material.
  player->ManageColor(GetParam().kind, palette);

  EXPECT_EQ(player->CodeColor, "RGBA(0.200, 0.400, 0.600, 1.000)");
  EXPECT_EQ(player->Original_Material, palette);
  for (const Ref<GameObject>& slot : player->ListBrick)
    EXPECT_EQ(slot->getComponent<MeshRenderer>()->sharedMaterial(), palette);
  EXPECT_EQ(body->material(0)->color == palette->color, GetParam().tintsFirst);
  EXPECT_EQ(body->material(1)->color == palette->color, GetParam().tintsSecond);
  // The body is read through material(), which gives its own copies. Tinting the shared ones would
  // recolour other bodies that use them.
  EXPECT_TRUE(first->color == white && second->color == white) << "the shared materials stay as they were";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ManageColorTest,
                         ::testing::Values(Tint{"Human", false, true}, Tint{"Stickman", true, false},
                                           Tint{"Robot", false, false}));

}  // namespace
}  // namespace sw::test
