/*
 * Runs the camera component over simulated frames of a sixtieth of a second, from the first follow
 * to the look at a finished building and its neighbours. The fixture builds a small scene; each
 * test gives the camera a target or a shake through its public calls and fields, runs frames, and
 * compares the object's position, or what its lens shows, with a goal worked out from the offsets.
 * Changes of target should start a glide, so several tests check one step first and the arrival
 * seconds later.
 */
#include "camera/main_camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_types.h"
#include "approx.h"
#include "building/building.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera_component.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"
#include "player/character.h"

namespace sw::test {
namespace {

class MainCameraTest : public ::testing::Test {
protected:
  // The camera object gets neither a CameraComponent nor a target here. A test that projects
  // points or depends on the screen size adds the lens itself, and one that expects movement calls
  // AddCharacter or AddBuilding.
  MainCameraTest() {
    registerGameTypes();
    registerRenderTypes();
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
    // The two legs add up to the direct way only if the camera stands on the segment between the
    // points; a step to the side or past the goal makes the sum longer.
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

// The first frame puts the camera on its goal at once; only a later move of the character is
// trailed. Here the character steps from x 4 to x 10, and one frame may cover just part of those 6
// units.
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

// A won level ends on the city: a while after the building shot, the camera draws back until
// the neighbouring buildings show whole too; one farther off is left out.
TEST_F(MainCameraTest, AWonLevelEndsWithALookAtTheCityAround) {
  auto* lens = camera->gameObject().addComponent<CameraComponent>();
  // The mesh size sits on a child of the building's root. A 6 by 8 by 6 model at x 15 and z 40
  // reaches down to x 12 and z 37, which gives the corners checked below.
  const auto site = [&](const char* name, const Vec3& at) {
    GameObject* object = scene().createObject(name);
    object->transform().setPosition(at);
    object->addComponent<Building>();
    scene().createObject("Model", object)->addComponent<MeshHolder>()->Size = Vec3(6, 8, 6);
    return object;
  };
  GameObject* finished = site("Finished", Vec3(40, 0, 40));
  site("Before", Vec3(15, 0, 40));
  site("Far off", Vec3(140, 0, 40));
  const Vec3 shot(0, 10, -14);
  camera->AddBuilding(finished, shot, Vec3(30, 0, 0));
  // A reach of 40 round the finished site takes in the neighbour 25 away and leaves out the one
  // 100 away.
  camera->LookAtCity(*cityAround(scene(), finished->transform().position(), 40));
  runFor(2);
  EXPECT_THAT(camera->OffSet, ApproxEq(shot)) << "the finished building first";
  runFor(8);
  for (const Vec3& corner : {Vec3(12, 0, 37), Vec3(43, 8, 43), Vec3(12, 8, 43), Vec3(43, 0, 37)}) {
    const Vec3 at = lens->worldToScreen(corner);
    // A point behind the lens can still project into the screen rectangle, so its depth is checked
    // too.
    EXPECT_GT(at.z, 0.0f);
    EXPECT_TRUE(at.x > 0 && at.x < 1280 && at.y > 0 && at.y < 720) << at.x << ", " << at.y;
  }
  EXPECT_GT(lens->worldToScreen(Vec3(140, 0, 40)).x, 1280.0f) << "the far building stays out";
}

// Upright, the follow view stands back until the ground across the screen is three quarters of
// what 16:9 shows: 4/3 of the offset on a 9:16 phone; a wide screen keeps the offset.
TEST_F(MainCameraTest, APhoneHeldUprightStandsBackToShowTheGroundAcross) {
  struct Case {
    Vec2 screen;
    float pullBack;
  };
  camera->gameObject().addComponent<CameraComponent>();
  camera->AddCharacter(character);
  // The cases share one camera, so each begins where the last one ended and gets six seconds to
  // settle. 1024 by 768 is the limit of the rule: 4:3 is exactly three quarters of 16:9, so the
  // offset stays whole.
  for (const Case& c : {Case{Vec2(1280, 720), 1.0f}, Case{Vec2(2400, 1080), 1.0f}, Case{Vec2(1024, 768), 1.0f},
                        Case{Vec2(720, 1280), 4.0f / 3.0f}}) {
    SCOPED_TRACE(::testing::PrintToString(c.screen));
    scene().system<RenderSystem>().setScreenSize(c.screen);
    runFor(6);
    expectArrivedAt(Vec3(4, 0, 2) + camera->OffSet * c.pullBack);
  }
}

// A building rising beside the player keeps its top under the level counter and the standings
// (the top 150 pixels): the follow draws back along its offset just as far as that takes, on a
// wide screen and on a phone held upright alike; a low one, or one out of view, leaves it be.
TEST_F(MainCameraTest, TheFollowDrawsBackSoThatARisingBuildingStaysUnderTheCounter) {
  struct Case {
    const char* name;
    Vec2 screen;
    Bounds standing;
    bool drawsBack;
  };
  camera->transform().setLocalEulerAngles(Vec3(45, 0, 0));
  auto* lens = camera->gameObject().addComponent<CameraComponent>();
  camera->AddCharacter(character);
  // Upright the screen shows more above the player, so it takes a taller building to draw back.
  for (const Case& c : {Case{"tall, landscape", Vec2(1280, 720), Bounds{Vec3(2, 0, 4), Vec3(5, 6, 7)}, true},
                        Case{"tall, portrait", Vec2(720, 1280), Bounds{Vec3(2, 0, 4), Vec3(5, 14, 7)}, true},
                        Case{"low", Vec2(1280, 720), Bounds{Vec3(2, 0, 4), Vec3(5, 1, 7)}, false},
                        Case{"behind the camera", Vec2(1280, 720), Bounds{Vec3(2, 0, -30), Vec3(5, 40, -27)}, false}}) {
    SCOPED_TRACE(c.name);
    scene().system<RenderSystem>().setScreenSize(c.screen);
    // The newest box has to replace the one before: the low case follows a tall one on the same
    // camera and must bring it back to the plain offset.
    camera->KeepInView(c.standing);
    runFor(6);
    const Vec3 follow = camera->OffSet * (c.screen.y > c.screen.x ? 4.0f / 3.0f : 1.0f);
    const Vec3 away = position() - Vec3(4, 0, 2);
    // Divided by the length of `away`, the cross product's length is the distance from the
    // offset's end to the camera's line, so a hundredth of a unit sideways is allowed.
    EXPECT_LT(glm::length(glm::cross(away, follow)), 1e-2f * glm::length(away)) << "left the offset's line";
    if (!c.drawsBack) {
      expectArrivedAt(Vec3(4, 0, 2) + follow);
      continue;
    }
    EXPECT_GT(glm::length(away), glm::length(follow) * 1.05f);
    float highest = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const Bounds& b = c.standing;
      const Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
      highest = std::max(highest, lens->worldToScreen(corner).y);
    }
    // Screen y grows upwards. On a screen 720 high the limit is 570, so the highest corner must
    // end above 567 and at most at 571: clear of the counter, yet not drawn back too far.
    EXPECT_LE(highest, c.screen.y - 150 + 1) << "into the counter";
    EXPECT_GT(highest, c.screen.y - 150 - 3) << "drawn back further than it needs";
  }
}

// The level's opening: characters that start at the building before see their new site too,
// until the player first moves; a site already in the follow view changes nothing.
TEST_F(MainCameraTest, OpensOnThePlayerAndAnOffViewSiteUntilTheFirstMove) {
  struct Case {
    const char* name;
    Vec3 site;
    bool opening;
  };
  for (const Case& c :
       {Case{"beside the building before", Vec3(34, 0, 2), true}, Case{"in view", Vec3(4, 0, 8), false}}) {
    SCOPED_TRACE(c.name);
    // Each case needs an opening of its own. The fixture's character and building belong to the
    // scene replaced here, so the test makes new objects and points `camera` at the new component.
    engine_.setScene(std::make_unique<Scene>("T"));
    GameObject* player = scene().createObject("Player");
    player->setLayer(9);
    player->transform().setPosition(Vec3(4, 0, 2));
    player->addComponent<Character>();
    GameObject* site = scene().createObject("Site");
    site->setTag("Building");
    site->transform().setPosition(c.site);
    GameObject* model = scene().createObject("Model", site);
    model->addComponent<MeshHolder>()->Size = Vec3(6, 8, 6);
    GameObject* object = scene().createObject("Main Camera");
    object->setTag("MainCamera");
    object->transform().setLocalEulerAngles(Vec3(45, 0, 0));
    auto* lens = object->addComponent<CameraComponent>();
    camera = object->addComponent<MainCamera>();
    // The camera is told of the player only; it has to find the site in the scene by itself.
    camera->AddCharacter(player);
    frame();

    const Vec3 follow = Vec3(4, 0, 2) + camera->OffSet;
    if (!c.opening) {
      EXPECT_THAT(position(), ApproxEq(follow));
      continue;
    }
    for (const Vec3& shown : {Vec3(4, 0, 2), c.site, c.site + Vec3(0, 8, 0)}) {
      const Vec3 at = lens->worldToScreen(shown);
      EXPECT_GT(at.z, 0.0f);
      EXPECT_TRUE(at.x > 0 && at.x < 1280 && at.y > 0 && at.y < 720) << at.x << ", " << at.y;
    }
    runFor(1);
    EXPECT_GT(glm::distance(position(), follow), 1.0f) << "held while the player waits";
    camera->StartFollow();  // the player's first move starts the race
    runFor(5);
    expectArrivedAt(follow);
  }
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
  // Set by hand because the shake of ShakeCamera ends after half a second and puts the offset back
  // to zero; this one lasts through the whole glide.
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
  // Counted with the shake already running, so a repeated call that started another sequence would
  // raise the number.
  const std::size_t sequences = scene().scheduler().runningSequences();

  double ended = -1;
  bool moved = false;
  // Gives up after a second; a shake that never ends leaves `ended` at -1 and fails the time
  // checks.
  while (ended < 0 && engine_.clock().time < shaken + 1) {
    frame();
    // The last of these calls comes just before 0.3 seconds. If it began the shake anew, the end
    // would move to about 0.8, beyond the limit below.
    if (engine_.clock().time < shaken + 0.3) camera->ShakeCamera();  // ignored while shaking
    EXPECT_LE(scene().scheduler().runningSequences(), sequences);
    const Vec3 s = camera->OffSetShake;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s[i] == -1 || s[i] == 0) << s[i];
    moved = moved || s != Vec3(0);
    if (!camera->ActiveShake) ended = engine_.clock().time;
  }
  EXPECT_TRUE(moved);
  EXPECT_GE(ended - shaken, 0.5 - 1e-6);
  // The end is noticed only after a frame, so it may be seen up to a sixtieth of a second late.
  EXPECT_LE(ended - shaken, 0.5 + 1.0 / 60 + 1e-6);
  EXPECT_EQ(camera->OffSetShake, Vec3(0));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(camera->OffSetShake, Vec3(0));
  EXPECT_EQ(scene().scheduler().runningSequences(), 0u);
}

TEST_F(MainCameraTest, WithoutCharacterTheCameraStaysWherePlaced) {
  frame();
  camera->ShakeCamera();
  // Forty frames are two thirds of a second, longer than the whole shake. The exact comparison
  // shows that without a target not even a shake moves the object.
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
  // The very next step heads for the building, but as a glide and not a jump.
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
    // From 350 down to 10 is a turn of 340 degrees through 180. The short way, 20 degrees up
    // across 360, would give a value larger than the one before and stop the test here.
    ASSERT_LE(yaw[i], yaw[i - 1] + 1e-3f) << "the turn went the short way round at frame " << i;
    passed180 = passed180 || (yaw[i - 1] >= 180 && yaw[i] <= 180);
  }
  EXPECT_TRUE(passed180);
  EXPECT_NEAR(yaw.back(), 10, 0.5f);
}

}  // namespace
}  // namespace sw::test
