// Where a character come to lay stands: out of the walls and out of the others, as little moved as
// that allows and never towards the middle of the site.
#include "building/laying_place.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

constexpr float kRadius = 0.35f, kHeight = 1.9f, kGap = 0.1f;
const Vec3 kSite{0.0f};
// A wall of bricks 2 units each side of the site's middle, up to head height.
const Bounds kWall{Vec3(-2, 0, -2), Vec3(2, 1.5f, 2)};

struct Case {
  const char* name;
  Vec3 standing;
  std::vector<Bounds> bricks;
  std::vector<Footing> others;
  Vec3 expected;  // within a ring's step
};

class LayingPlace : public ::testing::TestWithParam<Case> {};

TEST_P(LayingPlace, EndsClearOfTheBricksAndTheOthersAsNearAsItCan) {
  const Case& c = GetParam();
  const Vec3 place = clearLayingPlace({c.standing, kRadius}, kHeight, kGap, c.bricks, c.others, kSite);
  EXPECT_NEAR(place.x, c.expected.x, 0.05f);
  EXPECT_EQ(place.y, c.standing.y);
  EXPECT_NEAR(place.z, c.expected.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayingPlace,
    ::testing::Values(
        Case{"ClearAlreadyStays", Vec3(-3, 0, 0), {kWall}, {}, Vec3(-3, 0, 0)},
        // Bumped 0.2 into the wall's left face: out to the radius and the gap beyond it.
        Case{"InTheWallStepsStraightOut", Vec3(-1.8f, 0, 0), {kWall}, {}, Vec3(-2.45f, 0, 0)},
        Case{"BricksOverheadAreNoWall",
             Vec3(-1.8f, 0, 0),
             {Bounds{Vec3(-2, 2.5f, -2), Vec3(2, 3, 2)}},
             {},
             Vec3(-1.8f, 0, 0)},
        Case{"BricksOnAHigherFloorAreNoWall", Vec3(-1.8f, 3, 0), {kWall}, {}, Vec3(-1.8f, 3, 0)},
        // Another character laying against the wall, a little to the near side: along the wall to
        // the far side, the shorter way round it.
        Case{"AnotherCharacterInTheWayIsGoneRound",
             Vec3(-2.45f, 0, 0),
             {kWall},
             {Footing{Vec3(-2.6f, 0, -0.1f), kRadius}},
             Vec3(-2.45f, 0, 0.7f)},
        // Far inside a building whose every side is out of reach: it stays rather than jump.
        Case{"NothingClearInReachStays", Vec3(0, 0, 0), {Bounds{Vec3(-9, 0, -9), Vec3(9, 1, 9)}}, {}, Vec3(0, 0, 0)}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sw::test
