// Lost levels played out on the real content: the player on its result point throws its hammer at
// the site, and the bricks beyond the first fifth come down and stay above the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>

#include "app/registration.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/storage/preference_store.h"
#include "player/character.h"
#include "recording_services.h"
#include "shipped_levels.h"
#include "source_assets.h"

namespace sw {
namespace test {
// Found by the test framework through the type's namespace, to name a failing case.
void PrintTo(const ShippedLevel& level, std::ostream* out) {
  *out << "World" << level.world + 1 << " level " << level.level + 1;
}
}  // namespace test

namespace {

constexpr double kFrame = 1.0 / 60;

// One shipped level, assembled from its world's scene file, that the competitor in slot 1 wins:
// every brick laid in its colour and every character sent to its result point.
class LostLevel {
public:
  LostLevel(int world, int level) : assets_(SW_ASSET_DIR), store_(":memory:"), audio_(AudioSettings{true}) {
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    store_.setInt("World", world);
    store_.setInt("Level", level);
    engine.provide(&store_);
    engine.provide(&audio_);
    engine.provide(&input_);
    engine.provide<Haptics>(&haptics);
    const std::string name = "World" + std::to_string(world + 1);
    engine.setScene(std::make_unique<Scene>(name));
    loadSceneFile(*engine.scene(), assets_, "scenes/" + name + ".json");
    engine.frame(kFrame);
    game = engine.scene()->findWithTag("MainGame")->getComponent<MainGame>();
    site = game->DefaultBuilding->getComponent<Building>();
  }
  ~LostLevel() { engine.setScene(nullptr); }

  bool hasRivals() const { return game->ListCompetitors.size() > 1; }

  void finishForTheRival() {
    const std::string rival = game->ListCompetitors[1]->getComponent<Competitors>()->CodeColor;
    for (const Ref<GameObject>& brick : site->ListBricks) {
      brick->setActive(true);
      site->ListBrickCodeColors.push_back(rival);
    }
    site->LengthBuildBrick = static_cast<int>(site->ListBricks.size());
    site->SearchCompetitors(game->ListCompetitors[0].get());
  }

  bool bricksLetGo() const {
    const auto* body = site->ListBricks.back()->getComponent<RigidBody>();
    return body && !body->isKinematic();
  }

  RecordingHaptics haptics;
  Engine engine;
  MainGame* game = nullptr;
  Building* site = nullptr;

private:
  AssetRegistry assets_;
  PreferenceStore store_;
  AudioDevice audio_;
  MoveInput input_{FloatingJoystick::Settings{}};
};

TEST(LostFinale, TheThrownHammerBringsTheBuildingDown) {
  LostLevel lost(0, 3);  // three characters round the windmill
  ASSERT_EQ(lost.game->ListCompetitors.size(), 3u);
  Building& site = *lost.site;
  std::vector<float> heights;
  for (const Ref<GameObject>& brick : site.ListBricks) heights.push_back(brick->transform().position().y);
  lost.finishForTheRival();

  // The result runs, the ranking, the repaint (one brick a frame), the throw and the fall.
  for (int f = 0; f < 60 * 30; ++f) lost.engine.frame(kFrame);
  EXPECT_EQ(site.ListFinalCompetitors[0].get(), lost.game->ListCompetitors[1].get());
  GameObject* hammer = lost.game->ListCompetitors[0]->getComponent<Character>()->Hammer.get();
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->parent(), nullptr) << "thrown";
  ASSERT_FALSE(lost.haptics.calls.empty());
  EXPECT_EQ(lost.haptics.calls.back(), "medium!") << "the hammer reached the site";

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
}

class EveryLostFinale : public ::testing::TestWithParam<test::ShippedLevel> {};

// Bricks tumbling from the top of a building hit the ground at up to 10 m/s, a fifth of a metre
// per physics step: a thin ground let them through.
TEST_P(EveryLostFinale, NoBrickEndsUnderTheGround) {
  LostLevel lost(GetParam().world, GetParam().level);
  if (!lost.hasRivals()) GTEST_SKIP() << "a level without rivals cannot be lost";
  lost.finishForTheRival();
  int settling = 60 * 10;
  for (int f = 0; f < 60 * 80 && settling > 0; ++f) {
    lost.engine.frame(kFrame);
    if (lost.bricksLetGo()) --settling;
  }
  ASSERT_EQ(settling, 0) << "the hammer never brought the building down";
  // The ground's top is at 0 in every shipped level.
  for (std::size_t i = 0; i < lost.site->ListBricks.size(); ++i) {
    const GameObject& brick = *lost.site->ListBricks[i];
    float top = -std::numeric_limits<float>::infinity();
    for (const Vec3& p : brick.getComponent<MeshCollider>()->points())
      top = std::max(top, brick.transform().transformPoint(p).y);
    EXPECT_GT(top, 0.0f) << "brick " << i << " is under the ground, centre at y " << brick.transform().position().y;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLostFinale, ::testing::ValuesIn(test::shippedLevels()),
                         [](const auto& level) {
                           return "World" + std::to_string(level.param.world + 1) + "Level" +
                                  std::to_string(level.param.level + 1);
                         });

}  // namespace
}  // namespace sw
