// The competitor's race on a flat field: skill grades, destination choice, the stone search and
// the cracking cycle through the template's own animation events, the tower point, falls, the
// drunk state and the result run.
#include <algorithm>
#include <set>

#include "competitor_fixture.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigid_body.h"
#include "player/carrier.h"

namespace sw::test {
namespace {

// ---- Trip allowance --------------------------------------------------------------------------

struct AllowanceCase {
  const char* name;
  Intelligents grade;
  int falls;
  // Bricks the site still has to lay, set through the fixture's brick list.
  int remaining;
  bool mediumSwitch;
  // The complete set of values the draw may give. The test asks for equality, so a value that
  // never turns up fails as much as one out of range.
  std::set<int> allowances;
};

// The rows also fix which rule wins. High after two falls gets 1 although 200 bricks are left,
// where the count alone would give 2 to 4; the border of that count lies between 51 and 50. Medium
// with its switch set draws 1 or 2 even after five falls, and with the switch clear two falls fix
// the allowance at 2.
const AllowanceCase kAllowances[] = {
    {"HighAfterTwoFalls", Intelligents::High, 2, 200, false, {1}},
    {"HighLongTrips", Intelligents::High, 1, 51, false, {2, 3, 4}},
    {"HighNearTheEnd", Intelligents::High, 0, 50, false, {0}},
    {"MediumSwitchSet", Intelligents::Medium, 5, 200, true, {1, 2}},
    {"MediumSwitchClearAfterTwoFalls", Intelligents::Medium, 2, 200, false, {2}},
    {"MediumSwitchClear", Intelligents::Medium, 1, 200, false, {0, 1, 2, 3}},
    {"Low", Intelligents::Low, 3, 10, false, {0, 1}},
};

class Allowance : public CompetitorFixture, public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(Allowance, DrawsFromTheGradesRangeAndStartsTheTripAfresh) {
  const AllowanceCase& c = GetParam();
  Competitors* rival = addCompetitor(Vec3(0), c.grade);
  // Set after the competitor is added, which replaces the 100 bricks the fixture starts with
  // before any of the draws below.
  setBricksRemaining(c.remaining);
  rival->LengthOfFall = c.falls;
  rival->SwitchIntelligentMedium = c.mediumSwitch;
  std::set<int> seen;
  // Two hundred draws make a gap in the set practically impossible: if four values are equally
  // likely, the chance of missing one is about 4 times 0.75 to the power of 200.
  for (int i = 0; i < 200; ++i) {
    // A count other than 0 before each call, so that the reset is seen every time and not just on
    // the first draw.
    rival->LengthCraft = 3;
    rival->ManageLengthCraft();
    EXPECT_EQ(rival->LengthCraft, 0);
    seen.insert(rival->RangeCraft);
  }
  EXPECT_EQ(seen, c.allowances);
}

INSTANTIATE_TEST_SUITE_P(Grades, Allowance, ::testing::ValuesIn(kAllowances),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CompetitorFixture, AnUnknownGradeKeepsTheAllowanceAndChoosesNoStone) {
  addStone(Vec3(6, 0, 0));
  // No enumerator is meant by 7, so none of the grades' rules applies. The 5 and 2 set below must
  // come through Play unchanged, and since 2 stones are within an allowance of 5, nothing sends
  // the competitor to the tower either.
  Competitors* rival = addCompetitor(Vec3(0), static_cast<Intelligents>(7));
  rival->RangeCraft = 5;
  rival->LengthCraft = 2;
  rival->Play();
  EXPECT_EQ(rival->RangeCraft, 5);
  EXPECT_EQ(rival->LengthCraft, 2);
  EXPECT_FALSE(rival->GoToBuilding);  // a candidate exists and the allowance is not used up
  runFor(0.5);
  EXPECT_LT(glm::length(rival->transform().position()), 0.05f) << "no destination was chosen";
}

// ---- Choice of destination -------------------------------------------------------------------

// Which of the targets the competitor walked towards in half a second.
int headingOf(Competitors& rival, const Vec3& from, const std::vector<Vec3>& targets) {
  const Vec3 moved = rival.transform().position() - from;
  int best = -1;
  // A cosine of 0.9 is an angle of about 26 degrees: a target farther off the line of movement
  // than that does not count, and with none inside it the answer is -1.
  float bestAlignment = 0.9f;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Vec3 way = targets[i] - from;
    // Only the ground plane matters, so height is left out. Without movement the normalised vector
    // is not a number, the comparison below is false for each target and the result stays -1.
    const float alignment = glm::dot(glm::normalize(Vec2(moved.x, moved.z)), glm::normalize(Vec2(way.x, way.z)));
    if (alignment > bestAlignment) {
      bestAlignment = alignment;
      best = static_cast<int>(i);
    }
  }
  return best;
}

struct ChoiceCase {
  const char* name;
  Intelligents grade;
  int carried;
  int remaining;
  std::vector<Vec3> stones;  // stones[0] is the earliest in the group
  // Runs parallel to `stones` and must have an entry for each of them, as the test reads both with
  // one index.
  std::vector<bool> cracked;
  int expected;  // index of the stone walked to; -1 for the tower point
};

// The site stands at (0, 0, 20), its tower point at (-4, 0, 20).
const ChoiceCase kChoices[] = {
    {"AllCrackedHeadsForTheTower", Intelligents::High, 0, 200, {{8, 0, 0}}, {true}, -1},
    {"NoStonesHeadsForTheTower", Intelligents::Low, 0, 200, {}, {}, -1},
    {"LowSingleCandidate", Intelligents::Low, 0, 200, {{-8, 0, -2}, {8, 0, 0}}, {false, true}, 0},
    {"HighNearest", Intelligents::High, 0, 200, {{10, 0, 0}, {-6, 0, 0}, {0, 0, -12}}, {false, false, false}, 1},
    {"HighTieTakesTheEarliest", Intelligents::High, 0, 200, {{0, 0, -7}, {7, 0, 0}}, {false, false}, 0},
    {"MediumFirstChoiceIsConsidered", Intelligents::Medium, 0, 200, {{12, 0, 0}, {-6, 0, 0}}, {false, false}, 1},
    {"HighCarryingNearTheEndHeadsForTheTower", Intelligents::High, 2, 25, {{6, 0, 0}}, {false}, -1},
    {"HighCarryingSiteFartherTakesTheStone", Intelligents::High, 2, 26, {{6, 0, 0}}, {false}, 0},
    {"HighCarryingSiteNearerHeadsForTheTower", Intelligents::High, 2, 26, {{0, 0, -25}}, {false}, -1},
};

class Choice : public CompetitorFixture, public ::testing::WithParamInterface<ChoiceCase> {};

// With two bricks carried and 26 left, High weighs the distances: a stone 6 away beats the tower
// point, about 20.4 away, while a stone 25 away loses to it. With 25 left it goes to the tower
// even though the stone is only 6 away.
TEST_P(Choice, WalksToTheStoneTheGradeChooses) {
  const ChoiceCase& c = GetParam();
  setBricksRemaining(c.remaining);
  // The stones are added in the order of the table, which makes index 0 the earliest in the group;
  // the tie between two stones 7 away depends on that.
  for (std::size_t i = 0; i < c.stones.size(); ++i) addStone(c.stones[i])->IsDestroy = c.cracked[i];
  Competitors* rival = addCompetitor(Vec3(0), c.grade);
  for (int i = 0; i < c.carried; ++i) rival->ChargeBricks();
  rival->Play();
  EXPECT_EQ(rival->GoToBuilding, c.expected < 0);
  runFor(0.5);
  std::vector<Vec3> targets = c.stones;
  // The tower point goes in last, so its index equals the number of stones; the check below turns
  // an expected -1 into that index.
  targets.push_back(towerPosition());
  const int walked = headingOf(*rival, Vec3(0), targets);
  EXPECT_EQ(walked, c.expected < 0 ? static_cast<int>(c.stones.size()) : c.expected);
}

INSTANTIATE_TEST_SUITE_P(Destinations, Choice, ::testing::ValuesIn(kChoices),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CompetitorFixture, AnEarlyReturnAddsTheAllowanceToTheStonesStarted) {
  // With so few bricks left and one in hand, High turns back although a whole stone lies 6 away.
  setBricksRemaining(20);
  addStone(Vec3(6, 0, 0));
  Competitors* rival = addCompetitor(Vec3(0), Intelligents::High);
  rival->ChargeBricks();
  rival->Play();  // High with 20 left: allowance 0
  ASSERT_TRUE(rival->GoToBuilding);
  EXPECT_EQ(rival->LengthCraft, 0);  // 0 + 0: the search may still start a stone on the way
}

TEST_F(CompetitorFixture, MediumAlternatesOnlyOnChoicesOfAStone) {
  addStone(Vec3(8, 0, 0));
  Competitors* rival = addCompetitor(Vec3(0), Intelligents::Medium);
  rival->Play();
  EXPECT_TRUE(rival->SwitchIntelligentMedium);
  rival->Fall();  // carrying nothing counted: the fall still happens, and GettingUP chooses again
  // Long enough for the fall clip to end; its GettingUP event makes the second choice, which takes
  // the stone again and flips the switch back.
  runFor(2.5);
  EXPECT_FALSE(rival->SwitchIntelligentMedium);
  // A choice sent to the site by a used-up allowance leaves the switch alone.
  rival->Fall();
  // Comes after the fall because this is the second one, and a second fall draws the allowance
  // anew. One more than RangeCraft counts as used up, so the choice in GettingUP goes to the
  // tower.
  rival->LengthCraft = rival->RangeCraft + 1;
  runFor(2.5);
  EXPECT_TRUE(rival->GoToBuilding);
  EXPECT_FALSE(rival->SwitchIntelligentMedium);
}

// ---- Stone search and the cracking cycle -----------------------------------------------------

TEST_F(CompetitorFixture, CracksAStoneOnceThroughItsAnimationAndCarriesItsBricks) {
  // One unit away is within reach, so the cracking begins almost at once, without a walk that
  // would blur the times below.
  Stone* stone = addStone(Vec3(1, 0, 0));
  Competitors* rival = addCompetitor(Vec3(0));
  rival->Play();
  runFor(0.1);
  ASSERT_TRUE(rival->IsCraft);
  EXPECT_EQ(rival->LengthCraft, 1);
  EXPECT_FALSE(rival->AM->getBool(vocab::anim::Run));
  // Leaves the clip time to fire its events: the blow that breaks the stone, then the one that
  // ends the cracking, and the fragments time to reach the slots.
  runFor(1.5);
  EXPECT_TRUE(stone->IsDestroy);
  EXPECT_FALSE(rival->IsCraft) << "ResetAfterCraft ended the cracking";
  EXPECT_GE(rival->LengthListBrick, 1) << "the fragments reached the slots";
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Full);
  EXPECT_TRUE(rival->AM->getBool(vocab::anim::Run));
}

struct SearchCase {
  const char* name;
  bool otherColourFirst;
  int started;  // LengthCraft before the search
  bool cracks;
};

const SearchCase kSearches[] = {
    {"OwnStoneInReach", false, 0, true},
    {"FirstHitOfAnotherColour", true, 0, false},
    {"AllowanceUsedUp", false, 2, false},
};

class Search : public CompetitorFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, StartsCrackingOnlyOnAFirstHitOfItsColourWithinTheAllowance) {
  const SearchCase& c = GetParam();
  // This stone is about 0.7 away and its rival's own colour lies 1 away, so the search meets the
  // wrong colour first and must not look past it.
  if (c.otherColourFirst) addStone(Vec3(0.5f, 0, 0.5f), "RGBA(1.000, 0.000, 0.000, 1.000)");
  addStone(Vec3(1, 0, 0));
  Competitors* rival = addCompetitor(Vec3(0));
  rival->Play();
  // Play draws an allowance and starts the trip afresh, so both numbers are set after it. With an
  // allowance of 1, a count of 0 may start a stone and a count of 2 may not.
  rival->RangeCraft = 1;
  rival->LengthCraft = c.started;
  runFor(0.05);
  EXPECT_EQ(rival->IsCraft, c.cracks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Search, ::testing::ValuesIn(kSearches),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Tower point ----------------------------------------------------------------------------

TEST_F(CompetitorFixture, CarryingBricksItRegistersAtItsTowerPointAndIsServed) {
  // Starts 8 units straight before the tower point at (-4, 0, 20), so that it arrives and
  // registers within the first 2.5 seconds. The next 2.5 are for laying the three bricks, after
  // which it leaves the roster.
  Competitors* rival = addCompetitor(Vec3(-4, 0, 12));
  for (int i = 0; i < 3; ++i) rival->ChargeBricks();
  rival->Play();  // no stones: the tower point
  runFor(2.5);
  EXPECT_TRUE(inRoster(rival));
  EXPECT_FALSE(rival->GoToBuilding);
  runFor(2.5);
  EXPECT_EQ(building_->LengthBuildBrick, 3) << "served three times";
  EXPECT_EQ(rival->LengthOfTrip, 1);
  EXPECT_FALSE(inRoster(rival));
}

TEST_F(CompetitorFixture, EmptyHandedAtTheTowerItChoosesAgainOnceAStoneIsBack) {
  log::Capture log;
  Stone* stone = addStone(Vec3(-4, 0, 4));
  // The only stone is already cracked, so the tower point is the only destination, even with empty
  // hands.
  stone->IsDestroy = true;
  Competitors* rival = addCompetitor(Vec3(-4, 0, 14));
  rival->Play();
  runFor(3);
  ASSERT_TRUE(rival->GoToBuilding);
  EXPECT_LT(horizontalDistance(rival->transform(), towerPosition()), 0.1f);
  EXPECT_FALSE(inRoster(rival)) << "nothing to unload";
  // Whole again, the stone gives the waiting competitor something to choose; nothing else in the
  // test tells it to move.
  stone->IsDestroy = false;
  runFor(8);
  EXPECT_TRUE(stone->IsDestroy) << "it walked back and cracked the stone";
  runFor(8);
  const std::string& text = log.text();
  // Counts the notes by searching on from one place after each hit. One note for the whole wait is
  // right; a note for each frame or each new try would fill the log.
  std::size_t notes = 0;
  for (std::size_t at = text.find("made no progress"); at != std::string::npos;
       at = text.find("made no progress", at + 1))
    ++notes;
  EXPECT_EQ(notes, 1u) << "logged once: " << text;
}

// ---- Falls and the drunk state ---------------------------------------------------------------

std::vector<GameObject*> looseBricks(Scene& scene) {
  std::vector<GameObject*> found;
  for (GameObject* o : scene.objects())
    if (!o->destroyed() && o->layer() == vocab::layer::LooseBrick) found.push_back(o);
  return found;
}

struct FallCase {
  const char* name;
  int charged;
  // Puts slot 1 where slot 0 is before any brick is charged.
  bool slotOneOnSlotZero;
  int slotsNotCopied;  // of the template's slots, each in a place of its own
  int shownCopies;
};

// Hidden slots are copied as well, so the number of copies depends on the template's slots and not
// on the load. Two slots in one place give a single copy: of three charged bricks two are then
// shown, and the total is one below the slot count. With nothing shown there is no copy at all.
const FallCase kFalls[] = {
    {"ThreeShown", 3, false, 0, 3},
    {"TwoSlotsInOnePlace", 3, true, 1, 2},
    {"NothingShown", 0, false, -1, 0},  // -1: no copy at all
};

class Falls : public CompetitorFixture, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falls, ThrowTheLoadOffAsLooseBricksThatGo) {
  const FallCase& c = GetParam();
  Competitors* rival = addCompetitor(Vec3(0));
  if (c.slotOneOnSlotZero)
    rival->ListBrick[1]->transform().setLocalPosition(rival->ListBrick[0]->transform().localPosition());
  for (int i = 0; i < c.charged; ++i) rival->ChargeBricks();
  rival->Fall();
  EXPECT_TRUE(rival->IsDroppOff && rival->StopMove);
  EXPECT_EQ(rival->LengthListBrick, 0);
  EXPECT_EQ(rival->LengthOfFall, 1);
  EXPECT_EQ(rival->gameObject().tag(), vocab::tag::Empty);
  for (const Ref<GameObject>& slot : rival->ListBrick) EXPECT_FALSE(slot->activeSelf());
  frame();
  std::vector<GameObject*> loose = looseBricks(scene());
  const int slots = static_cast<int>(rival->ListBrick.size());
  EXPECT_EQ(static_cast<int>(loose.size()), c.slotsNotCopied < 0 ? 0 : slots - c.slotsNotCopied);
  EXPECT_EQ(static_cast<int>(std::count_if(loose.begin(), loose.end(), [](GameObject* o) { return o->activeSelf(); })),
            c.shownCopies);
  std::vector<Vec3> thrownFrom;
  for (GameObject* o : loose) thrownFrom.push_back(o->transform().position());
  runFor(0.5);
  for (std::size_t i = 0; i < loose.size(); ++i)
    if (loose[i]->activeSelf()) {
      EXPECT_GT(glm::distance(loose[i]->transform().position(), thrownFrom[i]), 0.3f) << "flies off";
    }
  // About 3.1 seconds after the fall the copies have lost their colliders; two seconds later none
  // is left in the scene.
  runFor(2.6);
  for (GameObject* o : looseBricks(scene())) EXPECT_EQ(o->getComponent<BoxCollider>(), nullptr);
  runFor(2);
  EXPECT_TRUE(looseBricks(scene()).empty());
}

INSTANTIATE_TEST_SUITE_P(Loads, Falls, ::testing::ValuesIn(kFalls),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CompetitorFixture, OnlyTheSecondFallRecomputesTheAllowance) {
  Competitors* rival = addCompetitor(Vec3(0), Intelligents::High);
  rival->Play();
  for (int fall = 1; fall <= 3; ++fall) {
    // High never draws 7, so the value survives only if the fall leaves the allowance alone. The
    // second fall must replace it with 1, the High grade's allowance after two falls.
    rival->RangeCraft = 7;
    rival->Fall();
    EXPECT_EQ(rival->RangeCraft, fall == 2 ? 1 : 7) << "fall " << fall;
    runFor(2.5);  // GettingUP at the end of the fall clip
    EXPECT_FALSE(rival->IsDroppOff || rival->StopMove) << "fall " << fall;
  }
}

struct BusyCase {
  const char* name;
  // Each row sets one of these, so a refusal can be traced to a single state.
  bool craft, build, fallen, drunk;
};

const BusyCase kBusy[] = {
    {"Cracking", true, false, false, false},
    {"Unloading", false, true, false, false},
    {"Fallen", false, false, true, false},
    {"Drunk", false, false, false, true},
};

class Busy : public CompetitorFixture, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(Busy, NeitherFallNorDrunkInterrupts) {
  const BusyCase& c = GetParam();
  Competitors* rival = addCompetitor(Vec3(0));
  // One brick in hand shows whether a refused call still takes the load: the count must stay at 1.
  rival->ChargeBricks();
  rival->IsCraft = c.craft;
  rival->IsBuild = c.build;
  rival->IsDroppOff = c.fallen;
  rival->IsDrunk = c.drunk;
  // For a competitor already drunk only a second Drunk is tried.
  if (!c.drunk) {
    rival->Fall();
    EXPECT_EQ(rival->LengthOfFall, 0);
  }
  rival->Drunk(&rival->gameObject());
  EXPECT_EQ(rival->LengthOfDrunk, 0);
  EXPECT_EQ(rival->LengthListBrick, 1);
  EXPECT_FALSE(rival->StopMove);
}

INSTANTIATE_TEST_SUITE_P(States, Busy, ::testing::ValuesIn(kBusy),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CompetitorFixture, AShoveSlidesItAlongThePlayersWayAndAfterDrunkLocksTheBodyAgain) {
  // The stone lies along z, so its own walk does not move it along x and the distance gained there
  // comes from the shove.
  addStone(Vec3(0, 0, 15));
  Competitors* rival = addCompetitor(Vec3(0));
  rival->Play();
  rival->ChargeBricks();
  GameObject* player = scene().createObject("Player");
  player->transform().setPosition(Vec3(-1, 0, 0));
  player->transform().lookAt(Vec3(5, 0, 0));  // running along +x
  rival->Drunk(player);
  EXPECT_TRUE(rival->IsDrunk && rival->StopMove);
  EXPECT_EQ(rival->LengthListBrick, 0);
  EXPECT_TRUE(rival->ListBrick[0]->activeSelf()) << "no slot is hidden";
  auto* body = rival->gameObject().getComponent<RigidBody>();
  EXPECT_FLOAT_EQ(body->drag(), 1);
  // The body may slide over the ground while its rotation stays locked, which keeps it upright;
  // AfterDrunk has to freeze the position again.
  EXPECT_FALSE(body->FreezePositionX || body->FreezePositionZ);
  EXPECT_TRUE(body->FreezeRotationX && body->FreezeRotationY && body->FreezeRotationZ);
  runFor(0.5);
  EXPECT_GT(rival->transform().position().x, 0.3f);
  runFor(1.5);  // AfterDrunk at the end of the staggering clip
  EXPECT_FALSE(rival->IsDrunk || rival->StopMove);
  EXPECT_FLOAT_EQ(body->drag(), 0);
  EXPECT_TRUE(body->FreezePositionX && body->FreezePositionY && body->FreezePositionZ);
  EXPECT_TRUE(rival->AM->getBool(vocab::anim::Run));
}

TEST_F(CompetitorFixture, TheResultRunOutlastsAFallOrADrunkStateInProgress) {
  for (bool fall : {true, false}) {
    Competitors* rival = addCompetitor(Vec3(fall ? 0 : 3, 0, 0));
    rival->Play();
    rival->ChargeBricks();
    if (fall)
      rival->Fall();
    else
      rival->Drunk(&rival->gameObject());
    // Straight back from where it stands, so only z changes. The call clears both states at once,
    // while the clip of the fall or the staggering is still to send its closing event.
    rival->ManageGoToPointResult(Vec3(rival->transform().position().x, 0, -6));
    EXPECT_FALSE(rival->IsDroppOff || rival->IsDrunk);
    runFor(2.5);  // GettingUP or AfterDrunk finds nothing to resume
    // GettingUP and AfterDrunk normally clear StopMove. Finding it still set after both the clip
    // and the walk shows that the late event did not put the competitor back into the race.
    EXPECT_TRUE(rival->StopMove) << (fall ? "fall" : "drunk");
    EXPECT_FALSE(rival->GoToPointResult) << "reached the result point";
    EXPECT_LT(horizontalDistance(rival->transform(), Vec3(rival->transform().position().x, 0, -6)), 0.1f);
  }
}

// ---- Broken templates -----------------------------------------------------------------------

struct BrokenCase {
  const char* name;
  // Runs as the fixture's `prepare`: after the colour, site, tower point and stones are given, and
  // before the first frame starts the copy.
  std::function<void(Competitors&)> breakIt;
};

template <class C>
void removeComponent(Competitors& c) {
  // Removed at once and not at the end of a frame, so the competitor starts without the component.
  c.scene().destroyImmediate(c.gameObject().getComponent<C>());
}

const BrokenCase kBroken[] = {
    {"NoNavAgent", removeComponent<NavAgent>},
    {"NoAnimator", removeComponent<Animator>},
    {"NoBrickSlots", [](Competitors& c) { c.ListBrick.clear(); }},
    {"NoTowerPoint", [](Competitors& c) { c.Point_Tower = nullptr; }},
};

class BrokenTemplate : public CompetitorFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, RacesWithoutCrashingAndStillEndsOnItsResultPoint) {
  addStone(Vec3(2, 0, 0));
  addStone(Vec3(-3, 0, 1));
  Competitors* rival = addCompetitor(Vec3(0), Intelligents::Medium, GetParam().breakIt);
  // Takes the competitor through the race, a fall and a drunk state, with time after each for its
  // closing event. A template without an Animator has no clip to send one, and the result run must
  // still bring it to its point.
  rival->Play();
  runFor(4);
  rival->ChargeBricks();
  rival->Fall();
  runFor(2.5);
  rival->Drunk(&rival->gameObject());
  runFor(2);
  rival->ManageGoToPointResult(Vec3(0, 0, -5));
  runFor(5);
  EXPECT_FALSE(rival->GoToPointResult);
  EXPECT_LT(horizontalDistance(rival->transform(), Vec3(0, 0, -5)), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Templates, BrokenTemplate, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sw::test
