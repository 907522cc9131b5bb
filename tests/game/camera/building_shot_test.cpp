#include "camera/building_shot.h"

#include <gtest/gtest.h>

#include <array>

namespace sw {
namespace {

struct Screen {
  const char* name;
  Vec2 size;
};

class BuildingShotTest : public ::testing::TestWithParam<Screen> {};

// A tall building seen from the template's angle: the camera stands where every corner shows in
// the part of the screen the result rows leave free, and no nearer.
TEST_P(BuildingShotTest, TheWholeBuildingFitsTheFreePartOfTheScreenAndFillsIt) {
  Camera lens;
  lens.viewportSize = GetParam().size;
  lens.verticalFovDegrees = 60;
  const Vec3 site(40, 0, 10), angle(25, 0, 0);
  const Bounds box{site + Vec3(-3, 0, -3), site + Vec3(3, 14, 3)};
  const ScreenBox region = buildingShotRegion(lens.viewportSize);
  ASSERT_LT(region.min.x, region.max.x);
  ASSERT_LT(region.min.y, region.max.y);

  const std::optional<Vec3> offset = framedShotOffset(lens, angle, box, site, region);
  ASSERT_TRUE(offset);
  lens.position = site + *offset;
  lens.rotation = quatFromEuler(angle);
  Vec2 low(1e9f), high(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z);
    const Vec3 s = lens.worldToScreen(corner);
    ASSERT_GT(s.z, 0.0f);
    low = glm::min(low, Vec2(s));
    high = glm::max(high, Vec2(s));
  }
  EXPECT_GE(low.x, region.min.x - 0.5f);
  EXPECT_GE(low.y, region.min.y - 0.5f);
  EXPECT_LE(high.x, region.max.x + 0.5f);
  EXPECT_LE(high.y, region.max.y + 0.5f);
  // Tight on at least one side: a camera that stood farther back would waste the screen.
  const float slack =
      std::min({low.x - region.min.x, low.y - region.min.y, region.max.x - high.x, region.max.y - high.y});
  EXPECT_LT(slack, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, BuildingShotTest,
                         ::testing::Values(Screen{"Landscape", Vec2(1280, 720)}, Screen{"Portrait", Vec2(720, 1280)}),
                         [](const auto& screen) { return std::string(screen.param.name); });

TEST(BuildingShotRegion, LeavesTheRowsAndTheCounterOut) {
  const ScreenBox wide = buildingShotRegion(Vec2(1280, 720));
  EXPECT_GT(wide.min.x, 404.0f) << "right of the rows";
  EXPECT_LT(wide.max.y, 620.0f) << "under the level counter";
  const ScreenBox tall = buildingShotRegion(Vec2(720, 1280));
  EXPECT_GT(tall.min.y, 608.0f) << "above the rows";
  EXPECT_LT(tall.min.x, 100.0f) << "the whole width";
}

TEST(BuildingShotRegion, NoPlaceWhenNothingCanFit) {
  Camera lens;
  const Bounds box{Vec3(-1), Vec3(1)};
  const ScreenBox point{Vec2(600, 300), Vec2(600, 300)};
  EXPECT_FALSE(framedShotOffset(lens, Vec3(30, 0, 0), box, Vec3(0), point));
}

}  // namespace
}  // namespace sw
