/*
 * Checks the HUD counter that floats over the player's head and tells how many bricks the bag
 * holds. The fixture loads a small scene from JSON text, gives the canvas and the renderer one
 * screen size and hands the player to MainGame. Each test then changes the character or its
 * position, runs a frame and reads the counter's text, place or active flag. The expected place
 * comes from the scene camera's own projection, so the tests hold no second copy of that formula.
 */
#include "hud/carried_bricks.h"

#include "flow/main_game.h"
#include "flow_fixture.h"
#include "platform/data/scene_file.h"
#include "platform/render/camera_component.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_system.h"
#include "player/character.h"

namespace sw::test {

namespace {

// A camera at the origin looking along +Z, the player 20 units in front with a bag of four slots,
// and the counter on the HUD.
class CarriedBricksTest : public FlowFixture {
protected:
  CarriedBricksTest() {
    loadSceneText(scene(), assets_, R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "CameraComponent", "FieldOfView": 60}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Player", "layer": 9, "position": [0, 0, 20], "components": [
        {"type": "Character", "ListBrick": ["/Player/B0", "/Player/B1", "/Player/B2", "/Player/B3"]}],
       "children": [{"name": "B0", "active": false}, {"name": "B1", "active": false},
                    {"name": "B2", "active": false}, {"name": "B3", "active": false}]},
      {"name": "HUD", "components": [{"type": "UiRect", "AnchorMax": [1, 1]},
          {"type": "CarriedBricks", "Counter": "/HUD/Counter", "Text": "/HUD/Counter/Label", "Height": 2}],
       "children": [{"name": "Counter", "components": [
         {"type": "UiRect", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "OffsetMin": [-50, -20], "OffsetMax": [50, 20]}],
         "children": [{"name": "Label", "components": [{"type": "UiRect", "AnchorMax": [1, 1]}, {"type": "UiLabel"}]}]}]}]})",
                  "Hud.json");
    // Both systems need the same size, because a camera projection is compared with a canvas
    // position in pixels.
    scene().system<CanvasSystem>().setScreenSize({1280, 720});
    scene().system<RenderSystem>().setScreenSize({1280, 720});
    player_ = scene().find("/Player");
    // The JSON names no character for MainGame, so the player is assigned here, before the first
    // frame runs.
    scene().find("/Game")->getComponent<MainGame>()->DefaultCharacter = player_;
    character_ = player_->getComponent<Character>();
  }

  void frame() { engine_.frame(1.0 / 60); }
  GameObject& counter() { return *scene().find("/HUD/Counter"); }
  std::string text() { return scene().find("/HUD/Counter/Label")->getComponent<UiLabel>()->Text; }

  GameObject* player_ = nullptr;
  Character* character_ = nullptr;
};

TEST_F(CarriedBricksTest, CountsTheBagAgainstWhatItHoldsOverTheCharactersHead) {
  frame();
  ASSERT_TRUE(counter().activeSelf());
  EXPECT_EQ(text(), "0 / 3") << "four slots count three bricks; the last shows without counting";
  // The point is the player's position (0, 0, 20) raised by the component's Height of 2.
  const Vec3 head = scene().find("/Camera")->getComponent<CameraComponent>()->worldToScreen({0, 2, 20});
  EXPECT_EQ(counter().getComponent<UiRect>()->screenPosition(), Vec2(head.x, head.y));
  EXPECT_GT(head.y, 360.0f) << "above the middle of the screen, where the feet are";

  struct Step {
    int arrivals;
    const char* shown;
  };
  // The steps add up on one bag: 2 arrivals, then 3, then 6 in all. The count stops at 3, the four
  // slots less the last one.
  for (const Step& s : {Step{2, "2 / 3"}, Step{1, "3 / 3"}, Step{3, "3 / 3"}}) {
    for (int i = 0; i < s.arrivals; ++i) character_->ChargeBricks();
    frame();
    EXPECT_EQ(text(), s.shown);
  }
  // Written straight into the field, so this checks only that the label follows LengthListBrick
  // downwards as well.
  character_->LengthListBrick = 1;  // handed over at the site
  frame();
  EXPECT_EQ(text(), "1 / 3");

  player_->transform().setPosition({4, 0, 30});
  frame();
  const Vec3 moved = scene().find("/Camera")->getComponent<CameraComponent>()->worldToScreen({4, 2, 30});
  EXPECT_EQ(counter().getComponent<UiRect>()->screenPosition(), Vec2(moved.x, moved.y)) << "follows every frame";
}

TEST_F(CarriedBricksTest, HiddenBehindTheCameraAndForGoodOnceTheRaceIsOver) {
  // The camera sits at z = 0 and looks along +Z, so z = -10 lies behind it.
  player_->transform().setPosition({0, 0, -10});
  frame();
  EXPECT_FALSE(counter().activeSelf());
  player_->transform().setPosition({0, 0, 10});
  frame();
  EXPECT_TRUE(counter().activeSelf());
  // The player is still in view at z = 10, so the flag alone has to hide the counter.
  character_->StopMove = true;
  frame();
  EXPECT_FALSE(counter().activeSelf());
}

}  // namespace
}  // namespace sw::test
