#include "camera/main_camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_types.h"
#include "approx.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace sw::test {
namespace {

class MainCameraTest : public ::testing::Test {
protected:
  MainCameraTest() {
    registerGameTypes();
    engine_.setScene(std::make_unique<Scene>("T"));
    character = scene().createObject("Player");
    character->transform().setPosition(Vec3(4, 0, 2));
    building = scene().createObject("Building");
    building->transform().setPosition(Vec3(40, 0, 40));
    GameObject* object = scene().createObject("Main Camera");
    object->setTag("MainCamera");
    object->transform().setPosition(kScenePlacement);
    camera = object->addComponent<MainCamera>();
  }

  Scene& scene() { return *engine_.scene(); }
  void frame() { engine_.frame(1.0 / 60); }
  void runFor(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frame();
  }
  Vec3 position() const { return camera->transform().position(); }

  // One frame of trailing: part of the way from `before` to `goal`, on the straight line there.
  void expectOneStepTowards(const Vec3& before, const Vec3& goal) {
    const Vec3 after = position();
    EXPECT_LT(glm::distance(after, goal), glm::distance(before, goal)) << "no nearer the goal";
    EXPECT_GT(glm::distance(after, goal), 0.01f) << "reached the goal in one frame";
    EXPECT_NEAR(glm::distance(before, after) + glm::distance(after, goal), glm::distance(before, goal), 1e-3f)
        << "left the straight line to the goal";
  }
  // Arrived within float rounding: the glide's last steps are smaller than a float can resolve.
  void expectArrivedAt(const Vec3& goal) {
    EXPECT_LT(glm::distance(position(), goal), 1e-3f)
        << ::testing::PrintToString(position()) << " is not at " << ::testing::PrintToString(goal);
  }

  static constexpr Vec3 kScenePlacement{0, 20, -30};
  Engine engine_;
  GameObject* character = nullptr;
  GameObject* building = nullptr;
  MainCamera* camera = nullptr;
};

TEST_F(MainCameraTest, StartsAtTheCharacterPlusOffsetThenTrailsIt) {
  camera->AddCharacter(character);
  frame();
  EXPECT_THAT(position(), ApproxEq(Vec3(4, 0, 2) + camera->OffSet));

  character->transform().setPosition(Vec3(10, 0, 2));
  const Vec3 goal = Vec3(10, 0, 2) + camera->OffSet;
  const Vec3 before = position();
  frame();
  expectOneStepTowards(before, goal);
  runFor(5);
  expectArrivedAt(goal);
}

struct ShakeInFollow {
  const char* name;
  bool resultRun;
};

class MainCameraFollowTest : public MainCameraTest, public ::testing::WithParamInterface<ShakeInFollow> {};

TEST_P(MainCameraFollowTest, ShakeOffsetIsAddedExceptDuringTheResultRun) {
  camera->AddCharacter(character);
  frame();
  if (GetParam().resultRun) camera->ManageAICharacter();
  camera->OffSetShake = Vec3(-1, 0, -1);
  runFor(5);
  const Vec3 goal = Vec3(4, 0, 2) + camera->OffSet + (GetParam().resultRun ? Vec3(0) : Vec3(-1, 0, -1));
  expectArrivedAt(goal);
}

INSTANTIATE_TEST_SUITE_P(States, MainCameraFollowTest,
                         ::testing::Values(ShakeInFollow{"FollowingThePlayer", false},
                                           ShakeInFollow{"ResultRun", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainCameraTest, ShakeIsNotRestartedAndEndsHalfASecondAfterTheFirstCall) {
  frame();
  const double shaken = engine_.clock().time;
  camera->ShakeCamera();
  ASSERT_TRUE(camera->ActiveShake);
  const std::size_t sequences = scene().scheduler().runningSequences();

  double ended = -1;
  bool moved = false;
  while (ended < 0 && engine_.clock().time < shaken + 1) {
    frame();
    if (engine_.clock().time < shaken + 0.3) camera->ShakeCamera();  // ignored while shaking
    EXPECT_LE(scene().scheduler().runningSequences(), sequences);
    const Vec3 s = camera->OffSetShake;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s[i] == -1 || s[i] == 0) << s[i];
    moved = moved || s != Vec3(0);
    if (!camera->ActiveShake) ended = engine_.clock().time;
  }
  EXPECT_TRUE(moved);
  EXPECT_GE(ended - shaken, 0.5 - 1e-6);
  EXPECT_LE(ended - shaken, 0.5 + 1.0 / 60 + 1e-6);
  EXPECT_EQ(camera->OffSetShake, Vec3(0));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(camera->OffSetShake, Vec3(0));
  EXPECT_EQ(scene().scheduler().runningSequences(), 0u);
}

TEST_F(MainCameraTest, WithoutCharacterTheCameraStaysWherePlaced) {
  frame();
  camera->ShakeCamera();
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(position(), kScenePlacement);
}

TEST_F(MainCameraTest, BuildingShotDuringTheResultRunTakesOverAtOnce) {
  camera->AddCharacter(character);
  frame();
  camera->ManageAICharacter();
  frame();
  const Vec3 offset(0, 12, -14);
  camera->AddBuilding(building, offset, Vec3(35, 0, 0));
  EXPECT_FALSE(camera->FollowAICharacter);
  const Vec3 goal = Vec3(40, 0, 40) + offset;
  const Vec3 before = position();
  frame();
  expectOneStepTowards(before, goal);
  runFor(10);
  expectArrivedAt(goal);
}

TEST_F(MainCameraTest, BuildingShotTurnsThroughPlainNumbersFrom350To10) {
  camera->transform().setLocalEulerAngles(Vec3(0, 350, 0));
  frame();
  camera->AddBuilding(building, Vec3(0, 10, -10), Vec3(0, 10, 0));
  std::vector<float> yaw;
  for (int i = 0; i < 600; ++i) {
    frame();
    yaw.push_back(camera->transform().localEulerAngles().y);
  }
  bool passed180 = false;
  for (std::size_t i = 1; i < yaw.size(); ++i) {
    ASSERT_LE(yaw[i], yaw[i - 1] + 1e-3f) << "the turn went the short way round at frame " << i;
    passed180 = passed180 || (yaw[i - 1] >= 180 && yaw[i] <= 180);
  }
  EXPECT_TRUE(passed180);
  EXPECT_NEAR(yaw.back(), 10, 0.5f);
}

}  // namespace
}  // namespace sw::test
