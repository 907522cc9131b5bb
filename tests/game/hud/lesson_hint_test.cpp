/*
 * Loads a small scene with a game, a player and a hint, then steps it frame by frame to check when
 * the hint is visible. The stored level decides whether it may appear; the player's state decides
 * when.
 */
#include "hud/lesson_hint.h"

#include "flow/main_game.h"
#include "flow_fixture.h"
#include "platform/data/scene_file.h"
#include "player/character.h"

namespace sw::test {

namespace {

// The player on a world's first level, or on a later one, and the hint on the HUD.
class LessonHintTest : public FlowFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    store_.setInt("Level", GetParam());
    loadSceneText(scene(), assets_, R"({"objects": [
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame"}]},
      {"name": "Player", "layer": 9, "components": [{"type": "Character"}]},
      {"name": "Lesson", "components": [{"type": "LessonHint", "Hint": "/Lesson/Hint"}],
       "children": [{"name": "Hint"}]}]})",
                  "Hud.json");
    // The scene text leaves this reference unset, so it is joined here, before a test runs its
    // first frame.
    scene().find("/Game")->getComponent<MainGame>()->DefaultCharacter = scene().find("/Player");
    player_ = scene().find("/Player")->getComponent<Character>();
  }
  void frame() { engine_.frame(1.0 / 60); }
  bool shown() { return scene().find("/Lesson/Hint")->activeSelf(); }

  Character* player_ = nullptr;
};

TEST_P(LessonHintTest, ShownOnTheFirstLevelFromTheFirstRunUntilTheFirstStone) {
  const bool lesson = GetParam() == 0;
  frame();
  EXPECT_FALSE(shown()) << "the start overlay speaks first";
  player_->Play();
  frame();
  EXPECT_EQ(shown(), lesson);
  player_->IsCraft = true;  // the first stone
  frame();
  EXPECT_FALSE(shown());
  // A hint that merely mirrored IsCraft would come back on the next frame.
  player_->IsCraft = false;
  frame();
  EXPECT_FALSE(shown()) << "gone for good";
}

// With 0 the hint must appear after Play; with 3 each check expects it hidden.
INSTANTIATE_TEST_SUITE_P(Levels, LessonHintTest, ::testing::Values(0, 3));

}  // namespace

}  // namespace sw::test
