// A lost level of World1 played out on the real content: the player on its result point throws
// its hammer at the site, and the bricks beyond the first fifth come down.
#include <gtest/gtest.h>

#include "app/registration.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/storage/preference_store.h"
#include "player/character.h"
#include "recording_services.h"
#include "source_assets.h"

namespace sw {
namespace {

TEST(LostFinale, TheThrownHammerBringsTheBuildingDown) {
  app::registerComponentTypes();
  AssetRegistry assets(SW_ASSET_DIR);
  app::addAssetLoaders(assets);
  PreferenceStore store(":memory:");
  store.setInt("Level", 3);  // three characters round the windmill
  AudioDevice audio(AudioSettings{true});
  MoveInput input(FloatingJoystick::Settings{});
  RecordingHaptics haptics;
  Engine engine;
  engine.provide(&store);
  engine.provide(&audio);
  engine.provide(&input);
  engine.provide<Haptics>(&haptics);
  engine.setScene(std::make_unique<Scene>("World1"));
  loadSceneFile(*engine.scene(), assets, "scenes/World1.json");
  engine.frame(1.0 / 60);

  MainGame& game = *engine.scene()->findWithTag("MainGame")->getComponent<MainGame>();
  Building& site = *game.DefaultBuilding->getComponent<Building>();
  ASSERT_EQ(game.ListCompetitors.size(), 3u);
  // Every brick laid by the competitor in slot 1, and every character sent to its result point.
  const std::string rival = game.ListCompetitors[1]->getComponent<Competitors>()->CodeColor;
  for (const Ref<GameObject>& brick : site.ListBricks) {
    brick->setActive(true);
    site.ListBrickCodeColors.push_back(rival);
  }
  std::vector<float> heights;
  for (const Ref<GameObject>& brick : site.ListBricks) heights.push_back(brick->transform().position().y);
  site.LengthBuildBrick = static_cast<int>(site.ListBricks.size());
  site.SearchCompetitors(game.ListCompetitors[0].get());

  // The result runs, the ranking, the repaint (one brick a frame), the throw and the fall.
  for (int f = 0; f < 60 * 30; ++f) engine.frame(1.0 / 60);
  EXPECT_EQ(site.ListFinalCompetitors[0].get(), game.ListCompetitors[1].get());
  GameObject* hammer = game.ListCompetitors[0]->getComponent<Character>()->Hammer.get();
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->parent(), nullptr) << "thrown";
  ASSERT_FALSE(haptics.calls.empty());
  EXPECT_EQ(haptics.calls.back(), "medium!") << "the hammer reached the site";

  const std::size_t standing = site.ListBricks.size() / 5;
  int fallen = 0;
  for (std::size_t i = 0; i < site.ListBricks.size(); ++i) {
    const float drop = heights[i] - site.ListBricks[i]->transform().position().y;
    if (i <= standing)
      EXPECT_NEAR(drop, 0.0f, 1e-4f) << "brick " << i << " of the first fifth stays";
    else
      fallen += drop > 0.05f ? 1 : 0;
  }
  EXPECT_GT(fallen, static_cast<int>(site.ListBricks.size() - standing) / 2) << "most loose bricks came down";
  engine.setScene(nullptr);
}

}  // namespace
}  // namespace sw
