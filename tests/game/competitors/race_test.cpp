// Every shipped level of both worlds, raced by the built-in player against the competitors for a
// few seeds: every competitor lays bricks, standing clear of the walls and of the others while it
// lays, the laid bricks add up to the building, and every character ends on its result point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "app/auto_player.h"
#include "app/registration.h"
#include "building/building.h"
#include "camera/building_shot.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/asset_registry.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/storage/preference_store.h"
#include "player/carrier.h"
#include "resources/stone.h"
#include "shipped_levels.h"
#include "source_assets.h"

namespace sw::test {
namespace {

// Counted in game time, not wall-clock time: at 1/60 s a frame and normal time scale, 600 s is
// 36,000 frames.
constexpr double kLevelLimitSeconds = 600;

struct Level {
  int world;
  int level;
};

// One race to run. The order of city matters, because entry n is stored under the building
// position key ending in n.
struct RaceCase {
  Level level;
  unsigned seed;
  std::vector<Vec3> city;  // where the earlier levels' buildings were finished
};

std::vector<RaceCase> everyShippedLevel() {
  std::vector<RaceCase> cases;
  const std::vector<ShippedLevel> levels = shippedLevels();
  for (const ShippedLevel& shipped : levels) {
    // As a player who got here has them: each earlier building where its level's site stood.
    std::vector<Vec3> city;
    // The comparison is strict and stays within one world, so level 0 gets an empty city and level
    // 2 of a world with levels 0 to 2 gets two positions.
    for (const ShippedLevel& earlier : levels)
      if (earlier.world == shipped.world && earlier.level < shipped.level)
        city.emplace_back(earlier.site[0], earlier.site[1], earlier.site[2]);
    for (unsigned seed : {1u, 2u, 3u}) cases.push_back({{shipped.world, shipped.level}, seed, city});
  }
  return cases;
}

class Race : public ::testing::TestWithParam<RaceCase> {
protected:
  // The process id in the file name keeps test processes running side by side off each other's
  // store. A leftover file is removed before the store opens, so no old preferences leak in.
  Race()
      : storePath_(std::filesystem::temp_directory_path() / ("sw_race_" + std::to_string(::getpid()) + ".db")),
        audio_(AudioSettings{true}),
        input_(FloatingJoystick::Settings{}),
        assets_(SW_ASSET_DIR) {
    std::filesystem::remove(storePath_);
    store_ = std::make_unique<PreferenceStore>(storePath_.string());
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    engine_.provide(store_.get());
    engine_.provide(&audio_);
    engine_.provide(&input_);
  }
  ~Race() override {
    // The scene goes first because its components may still reach the store, and the store is
    // closed before its file is deleted.
    engine_.setScene(nullptr);
    store_.reset();
    std::filesystem::remove(storePath_);
  }

  // The level of the case assembled from a store a player arriving there would have, the
  // built-in player at the joystick; its controller.
  MainGame* start(const RaceCase& c) {
    store_->setInt(vocab::pref::World, c.level.world);
    store_->setInt(vocab::pref::Level, c.level.level);
    for (std::size_t n = 0; n < c.city.size(); ++n)
      store_->setVector(std::string(vocab::pref::DataBuildingPosition) + std::to_string(n), c.city[n]);
    Random::seed(c.seed);
    input_.setAutopilot([this] { return player_.axes(); });
    const std::string name = "World" + std::to_string(c.level.world + 1);
    auto scene = std::make_unique<Scene>(name);
    loadSceneFile(*scene, assets_, "scenes/" + name + ".json");
    engine_.setScene(std::move(scene));
    GameObject* controller = engine_.scene()->findWithTag(vocab::tag::MainGame);
    return controller ? controller->getComponent<MainGame>() : nullptr;
  }

  std::filesystem::path storePath_;
  std::unique_ptr<PreferenceStore> store_;
  AudioDevice audio_;
  MoveInput input_;
  AssetRegistry assets_;
  Engine engine_;
  app::AutoPlayer player_{engine_};
};

// The least room, over a race, between the body of a character that is laying and a brick of
// the building reaching below its head, and between the bodies of two that are laying (negative:
// they stand in each other).
class LayingRoom {
public:
  explicit LayingRoom(const Building& site) {
    for (const Ref<GameObject>& brick : site.ListBricks) {
      std::optional<Bounds> box;
      if (brick) growBounds(box, *brick);
      if (box) bricks_.push_back(*box);
    }
  }

  void look(const std::vector<BrickCarrier*>& characters) {
    std::vector<const BrickCarrier*> laying;
    for (const BrickCarrier* c : characters)
      if (c->IsBuild && c->gameObject().getComponent<CapsuleCollider>()) laying.push_back(c);
    for (std::size_t i = 0; i < laying.size(); ++i) {
      const Vec3 at = laying[i]->transform().position();
      const CapsuleCollider& body = *laying[i]->gameObject().getComponent<CapsuleCollider>();
      for (const Bounds& b : bricks_) {
        if (b.min.y >= at.y + body.Height || b.max.y <= at.y) continue;
        const Vec2 feet(at.x, at.z);
        const Vec2 nearest = glm::clamp(feet, Vec2(b.min.x, b.min.z), Vec2(b.max.x, b.max.z));
        toBricks = std::min(toBricks, (nearest == feet ? -1.0f : glm::length(nearest - feet)) - body.Radius);
      }
      for (std::size_t j = i + 1; j < laying.size(); ++j) {
        const Vec3 d = laying[j]->transform().position() - at;
        const float other = laying[j]->gameObject().getComponent<CapsuleCollider>()->Radius;
        toOthers = std::min(toOthers, glm::length(Vec2(d.x, d.z)) - body.Radius - other);
      }
    }
  }

  float toBricks = 1e9f;
  float toOthers = 1e9f;

private:
  std::vector<Bounds> bricks_;
};

// Needs the halt, the finished run and a horizontal distance of at most 0.1 together, so a
// character that stopped on the way does not count. Height is ignored.
bool atResultPoint(const BrickCarrier& c) {
  return c.StopMove && !c.GoToPointResult && horizontalDistance(c.transform(), c.Point_Result) <= 0.1f;
}

TEST_P(Race, EveryCompetitorLaysBricksAndEveryoneLaysClearOfTheWallsAndReachesItsResultPoint) {
  log::Capture log;
  MainGame* controller = start(GetParam());
  ASSERT_NE(controller, nullptr);
  MainGame& game = *controller;
  Building& site = *game.DefaultBuilding->getComponent<Building>();
  std::vector<BrickCarrier*> characters;
  for (const Ref<GameObject>& character : game.ListCompetitors)
    characters.push_back(character->getComponent<BrickCarrier>());
  ASSERT_EQ(static_cast<int>(characters.size()), game.numberOfCompetitors());

  const auto everyoneArrived = [&] {
    return std::all_of(characters.begin(), characters.end(), [](BrickCarrier* ch) { return atResultPoint(*ch); });
  };
  LayingRoom room(site);
  while (!(site.Building_Finished && everyoneArrived()) && Time::time() < kLevelLimitSeconds) {
    input_.update();
    engine_.frame(1.0 / 60);
    room.look(characters);
  }

  EXPECT_TRUE(site.Building_Finished) << "after " << Time::time() << " s";
  std::size_t total = 0;
  for (std::size_t slot = 0; slot < characters.size(); ++slot) {
    const BrickCarrier& ch = *characters[slot];
    const auto laid = static_cast<std::size_t>(
        std::count(site.ListBrickCodeColors.begin(), site.ListBrickCodeColors.end(), ch.CodeColor));
    total += laid;
    if (slot > 0) {
      EXPECT_GE(laid, 1u) << "competitor in slot " << slot;
    }
    EXPECT_TRUE(atResultPoint(ch)) << "slot " << slot << " at " << ch.transform().position().x << ", "
                                   << ch.transform().position().z;
  }
  EXPECT_EQ(total, site.ListBricks.size()) << "every laid brick belongs to one character";
  EXPECT_GE(room.toBricks, 0.0f) << "a character laid standing in the building's bricks";
  EXPECT_GE(room.toOthers, 0.0f) << "two characters laid standing in each other";
  EXPECT_FALSE(log.contains("placed there")) << "everyone walked to its result point: " << log.text();
}

// GoogleTest needs unique names of letters, digits and underscores. World 0, level 2, seed 1
// becomes World1Level3Seed1.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, Race, ::testing::ValuesIn(everyShippedLevel()), [](const auto& param) {
  const RaceCase& c = param.param;
  return "World" + std::to_string(c.level.world + 1) + "Level" + std::to_string(c.level.level + 1) + "Seed" +
         std::to_string(c.seed);
});

// World1's third level: two characters, the player's stones on the far side of the
// competitor's from where it starts on some seeds. A person walks round the other colour's stones
// on the way to their own; the built-in player must too, not stand wedged among them.
class BuiltInPlayer : public Race {};

TEST_P(BuiltInPlayer, WalksRoundAnotherColoursStonesOnTheWayToItsOwn) {
  MainGame* game = start(GetParam());
  ASSERT_NE(game, nullptr);
  const auto* player = game->DefaultCharacter->getComponent<BrickCarrier>();
  std::vector<const Stone*> others;
  for (const Ref<GameObject>& group : game->AllStone)
    if (group->name() != player->CodeColor)
      for (GameObject* stone : group->children())
        if (const auto* whole = stone->getComponent<Stone>()) others.push_back(whole);
  ASSERT_FALSE(others.empty());
  // Until its first brick it is on its way to its own stones.
  float closest = std::numeric_limits<float>::max();
  while (player->LengthListBrick == 0 && Time::time() < 30) {
    input_.update();
    engine_.frame(1.0 / 60);
    for (const Stone* stone : others)
      if (!stone->IsDestroy)
        closest = std::min(closest, horizontalDistance(player->transform(), stone->transform().position()));
  }
  EXPECT_GE(player->LengthListBrick, 1) << "no brick after " << Time::time() << " s";
  EXPECT_GE(closest, 1.0f) << "it came this close to a stone of another colour";
}

std::vector<RaceCase> world1Level3(std::initializer_list<unsigned> seeds) {
  const std::vector<RaceCase> every = everyShippedLevel();
  const auto level = std::find_if(every.begin(), every.end(),
                                  [](const RaceCase& c) { return c.level.world == 0 && c.level.level == 2; });
  std::vector<RaceCase> cases;
  if (level != every.end())
    for (unsigned seed : seeds) cases.push_back({level->level, seed, level->city});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(World1Level3, BuiltInPlayer, ::testing::ValuesIn(world1Level3({1, 2, 3, 4, 5, 6})),
                         [](const auto& param) { return "Seed" + std::to_string(param.param.seed); });

}  // namespace
}  // namespace sw::test
