/*
 * Checks the two HUD indicators that point the player to the building site and to the nearest
 * usable stone. The camera stays at the origin, so the expected pixel positions follow from simple
 * projection sums. A test moves a target, changes the player's tag or switches a stone's renderer
 * off, runs a frame and reads back the indicator's position, arrow angle, distance text and
 * visibility. The site indicator is tested for when it hides, the stone indicator for when it
 * stops following, and the last test covers the end of play.
 */
#include "hud/way_point.h"

#include <cmath>

#include "flow/main_game.h"
#include "flow_fixture.h"
#include "game_base/vocabulary.h"
#include "platform/data/scene_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw::test {
namespace {

// An indicator's centre stays half its size away from the screen edge, so x runs from 55 to 1225
// and y from 55 to 665.
constexpr float kW = 1280, kH = 720, kHalf = 55;  // screen and half the test indicator's 110 pixels

// A camera at the origin looking along +Z (field of view 60), the player at the origin, the site
// and a stone group of three stones, and the HUD with its two indicators.
class WayPointTest : public FlowFixture {
protected:
  WayPointTest() {
    loadSceneText(scene(), assets_,
                  R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "CameraComponent", "FieldOfView": 60}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Player", "tag": "Full"},
      {"name": "Site", "tag": "Building", "position": [0, 0, 20]},
      {"name": "Group", "children": [
        {"name": "A", "position": [-30, 0, 10], "components": [{"type": "MeshRenderer"}]},
        {"name": "B", "position": [10, 0, -30], "components": [{"type": "MeshRenderer"}]},
        {"name": "C", "position": [-10, 0, 40], "components": [{"type": "MeshRenderer"}]}]},
      {"name": "HUD", "components": [{"type": "UiRect", "AnchorMax": [1, 1]}, {"type": "WayPoint",
          "WayPointBuilding": "/HUD/Site", "WayPointRock": "/HUD/Stone",
          "IMG_WayPointBuilding": "/HUD/Site/Arrow", "IMG_WayPointRock": "/HUD/Stone/Arrow",
          "TextDistanceBuilding": "/HUD/Site/Distance", "TextDistanceRock": "/HUD/Stone/Distance"}],
       "children": [)" +
                      indicator("Site") + "," + indicator("Stone") + R"(]}]})",
                  "Hud.json");
    scene().system<CanvasSystem>().setScreenSize({kW, kH});
    // Both systems get the same size, so that points projected by the camera and pixels on the HUD
    // share one scale.
    scene().system<RenderSystem>().setScreenSize({kW, kH});
    game_ = scene().find("/Game")->getComponent<MainGame>();
    game_->Colors = {Color{0.2f, 0.4f, 0.9f, 1.0f}};
    game_->DefaultCharacter = scene().find("/Player");
    group_ = scene().find("/Group");
    // The group takes the code of the player's colour as its name, in the same format colorCode()
    // produces. Changing Colors[0] without renaming the group would break that link.
    group_->setName(colorCode(game_->Colors[0]));
    game_->AllStone = {group_};
  }

  // Anchored to the bottom left corner, so that positions read as plain screen pixels. The image
  // starts disabled to let the start test see it being switched on.
  static std::string indicator(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "UiRect", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "OffsetMin": [-55, -55], "OffsetMax": [55, 55]},
      {"type": "UiImage", "enabled": false}],
      "children": [{"name": "Arrow", "components": [{"type": "UiRect"}, {"type": "UiImage"}]},
                   {"name": "Distance", "components": [{"type": "UiRect"}, {"type": "UiLabel"}]}]})";
  }

  void frame() { engine_.frame(1.0 / 60); }
  GameObject& object(const std::string& path) { return *scene().find(path); }
  Vec2 position(const std::string& indicator) {
    return object("/HUD/" + indicator).getComponent<UiRect>()->screenPosition();
  }
  float arrow(const std::string& indicator) {
    return object("/HUD/" + indicator + "/Arrow").getComponent<UiRect>()->rotation();
  }
  std::string distance(const std::string& indicator) {
    return object("/HUD/" + indicator + "/Distance").getComponent<UiLabel>()->Text;
  }
  // Tells whether the object is active, which is separate from the enabled flag of its image.
  bool shown(const std::string& indicator) { return object("/HUD/" + indicator).activeSelf(); }

  GameObject& stone(const char* name) { return *group_->find(name); }

  MainGame* game_ = nullptr;
  GameObject* group_ = nullptr;
};

TEST_F(WayPointTest, StartColoursTheArrowsAndSwitchesTheIndicatorsOn) {
  frame();
  EXPECT_TRUE(object("/HUD/Site").getComponent<UiImage>()->enabled());
  EXPECT_TRUE(object("/HUD/Stone").getComponent<UiImage>()->enabled());
  EXPECT_EQ(object("/HUD/Site/Arrow").getComponent<UiImage>()->Color, game_->Colors[0]);
  EXPECT_EQ(object("/HUD/Stone/Arrow").getComponent<UiImage>()->Color, game_->Colors[0]);
}

TEST_F(WayPointTest, TheSiteIndicatorSitsOnTheEdgeTowardsTheSiteAndTurnsItsArrowThere) {
  // Half the screen width spans tan(30 degrees) * 16/9 at unit depth.
  const float behindX = kW / 2 + (10.0f / 20.0f) / (std::tan(glm::radians(30.0f)) * kW / kH) * (kW / 2);
  // For the site at (10, 0, -20) the sum above gives 640 + 0.5 / 1.026 * 640, about 952. A target
  // behind the camera keeps its true left or right side and is put on the bottom edge.
  struct Case {
    const char* where;
    Vec3 site;
    Vec2 expected;
    float angle;
  };
  // The angles name the edge: 0 is the bottom, 90 the right, 180 the top and -90 the left. A
  // target past both a side and the top or bottom takes the angle of the side. At (0, 0, 3) the
  // site would project to the screen's centre, but this close it is handled like one behind.
  for (const Case& c :
       {Case{"right", {100, 0, 20}, {kW - kHalf, kH / 2}, 90}, Case{"left", {-100, 0, 20}, {kHalf, kH / 2}, -90},
        Case{"above", {0, 100, 20}, {kW / 2, kH - kHalf}, 180}, Case{"below", {0, -100, 20}, {kW / 2, kHalf}, 0},
        Case{"top right corner: the side wins", {100, 100, 20}, {kW - kHalf, kH - kHalf}, 90},
        Case{"behind, to the right", {10, 0, -20}, {behindX, kHalf}, 0},
        Case{"behind, far left: the side wins", {-100, 0, -5}, {kHalf, kHalf}, -90},
        Case{"just in front, inside 4 units", {0, 0, 3}, {kW / 2, kHalf}, 0}}) {
    object("/Site").transform().setPosition(c.site);
    frame();
    EXPECT_TRUE(shown("Site")) << c.where;
    EXPECT_NEAR(position("Site").x, c.expected.x, 0.05f) << c.where;
    EXPECT_NEAR(position("Site").y, c.expected.y, 0.05f) << c.where;
    EXPECT_EQ(arrow("Site"), c.angle) << c.where;
    // Height is left out and the fraction is cut off: the site at (0, 100, 20) reads "20 m", and
    // the one at (100, 0, 20), 101.98 away, reads "101 m".
    const float metres = std::hypot(c.site.x, c.site.z);
    EXPECT_EQ(distance("Site"), std::to_string(static_cast<int>(metres)) + " m") << c.where;
  }
}

TEST_F(WayPointTest, ASiteOnTheScreenHidesItsIndicator) {
  // Starts off the screen, so that the indicator is seen to be shown before it is hidden.
  object("/Site").transform().setPosition({100, 0, 20});
  frame();
  ASSERT_TRUE(shown("Site"));
  // The second point lies off centre, at about (744, 402) in pixels, still well inside the screen.
  for (Vec3 onScreen : {Vec3(0, 0, 20), Vec3(5, 2, 30)}) {
    object("/Site").transform().setPosition(onScreen);
    frame();
    EXPECT_FALSE(shown("Site"));
  }
}

TEST_F(WayPointTest, TheStoneIndicatorFollowsTheNearestStoneShowingOnlyWhileTheBagIsEmpty) {
  object("/Player").setTag(vocab::tag::Empty);
  frame();
  // A (-30, 0, 10) and B (10, 0, -30) are equally far; the earlier child wins.
  EXPECT_TRUE(shown("Stone"));
  // A is sqrt(900 + 100) = 31.6 away, shown as 31, while C is 41.2 away. A lies far off the left
  // edge, hence -90.
  EXPECT_EQ(arrow("Stone"), -90);
  EXPECT_EQ(distance("Stone"), "31 m");

  // A cracked: its renderer is off, so B (behind, to the right) is the target.
  stone("A").getComponent<MeshRenderer>()->setEnabled(false);
  frame();
  EXPECT_EQ(position("Stone").y, kHalf);
  EXPECT_GT(position("Stone").x, kW / 2);
  EXPECT_EQ(arrow("Stone"), 0);

  // Carrying: the stone indicator keeps its last place and state.
  const Vec2 last = position("Stone");
  object("/Player").setTag(vocab::tag::Full);
  // This would carry the indicator over to the left edge if it were still following B, so an
  // unchanged position shows that updates have stopped.
  stone("B").transform().setPosition({-90, 0, 10});
  frame();
  EXPECT_TRUE(shown("Stone"));
  EXPECT_EQ(position("Stone"), last);
}

TEST_F(WayPointTest, WithNoStoneAvailableTheStoneIndicatorIsLeftAlone) {
  object("/Player").setTag(vocab::tag::Empty);
  frame();
  const Vec2 last = position("Stone");
  // A stone counts as available only while its renderer is enabled, so the search now ends without
  // a target. The indicator is then neither hidden nor moved.
  for (const char* name : {"A", "B", "C"}) stone(name).getComponent<MeshRenderer>()->setEnabled(false);
  object("/Player").transform().setPosition({200, 0, 0});
  frame();
  EXPECT_TRUE(shown("Stone"));
  EXPECT_EQ(position("Stone"), last);
}

TEST_F(WayPointTest, TheEndOfConstructionHidesEverythingForGood) {
  object("/Site").transform().setPosition({100, 0, 20});
  frame();
  ASSERT_TRUE(shown("Site"));
  // FinishPlay() is expected to hide the HUD object, so the link has to be set before the call.
  game_->WayPoint = scene().find("/HUD");
  game_->FinishPlay();
  EXPECT_FALSE(shown("Site"));
  EXPECT_FALSE(shown("Stone"));
  EXPECT_FALSE(object("/HUD").activeSelf());
  // The site is still off the screen, so an indicator that kept updating would reappear in this
  // frame.
  object("/HUD").setActive(true);
  frame();
  EXPECT_FALSE(shown("Site"));
}

}  // namespace
}  // namespace sw::test
