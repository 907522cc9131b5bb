// The player runs into every boundary fence of every shipped level and stays on the world,
// however long the frames are.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/registration.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/physics/box_collider.h"
#include "platform/storage/preference_store.h"
#include "shipped_levels.h"
#include "source_assets.h"

namespace sw::test {
namespace {

// World and level count from 0, as they are written to the store; only printed names add 1.
struct Level {
  const char* scene;
  int world;
  int level;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages: level 0 prints as "level 1".
void PrintTo(const Level& level, std::ostream* out) { *out << level.scene << " level " << level.level + 1; }

class WorldBounds : public ::testing::TestWithParam<Level> {
protected:
  WorldBounds() : store_(storePath()) {
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    // Stored before the scene is loaded and run, so code that reads the progress finds the level
    // under test.
    store_.setInt("World", GetParam().world);
    store_.setInt("Level", GetParam().level);
    engine_.provide(&store_);
    engine_.provide(&audio_);
    engine_.provide(&input_);
    input_.setAutopilot([this] { return axes_; });
    auto scene = std::make_unique<Scene>(GetParam().scene);
    loadSceneFile(*scene, assets_, std::string("scenes/") + GetParam().scene + ".json");
    engine_.setScene(std::move(scene));
  }
  ~WorldBounds() override { std::filesystem::remove(storePath()); }

  // Gives the same path throughout a process, so constructor and destructor agree on the file
  // without a field. Cases in one process share it in turn.
  static std::string storePath() {
    return (std::filesystem::temp_directory_path() / ("sw_bounds_" + std::to_string(::getpid()) + ".sqlite")).string();
  }

  GameObject* player() {
    for (GameObject* o : engine_.scene()->objects())
      if (o->activeInHierarchy() && o->layer() == vocab::layer::Player) return o;
    return nullptr;
  }

  // First active object of that name, or null. Objects under inactive parents are skipped, so a
  // name used in several levels resolves to the active one.
  GameObject* level(const std::string& name) {
    for (GameObject* o : engine_.scene()->objects())
      if (o->activeInHierarchy() && o->name() == name) return o;
    return nullptr;
  }

  // The active level's fences: the thin boxes under its "Scenery/Fences".
  std::vector<GameObject*> fences() {
    std::vector<GameObject*> found;
    for (GameObject* o : engine_.scene()->objects())
      if (o->activeInHierarchy() && o->parent() && o->parent()->name() == "Fences") found.push_back(o);
    return found;
  }

  PreferenceStore store_;
  AudioDevice audio_{AudioSettings{true}};
  MoveInput input_{FloatingJoystick::Settings{}};
  AssetRegistry assets_{SW_ASSET_DIR};
  // Declared after the store, audio, input and assets, so it is destroyed before the services it
  // holds pointers to.
  Engine engine_;
  Vec2 axes_{0};
};

// One runner is placed before each fence in turn and driven straight at it, at a low and a high
// frame rate.
TEST_P(WorldBounds, PlayerRunningIntoEveryFenceStaysInside) {
  GameObject* runner = player();
  ASSERT_NE(runner, nullptr);
  const std::vector<GameObject*> walls = fences();
  ASSERT_EQ(walls.size(), 4u);
  GameObject* ground = level("Ground");
  ASSERT_NE(ground, nullptr);
  const Vec3 groundSize = ground->getComponent<BoxCollider>()->Size;
  for (double fps : {30.0, 144.0}) {
    for (GameObject* fence : walls) {
      ASSERT_NE(fence->getComponent<BoxCollider>(), nullptr);
      // Outwards is away from the middle of the ground, along the axis the fence closes.
      const Vec3 centre = fence->transform().position();
      // Dividing by the ground's full size makes the two axes comparable on a ground that is not
      // square. On one 40 by 100, a fence at x 20, z 30 from the middle gives 0.5 and 0.3, so it
      // closes x although 30 is the larger distance.
      const Vec3 fromMiddle =
          (centre - ground->transform().position()) / (ground->transform().lossyScale() * groundSize);
      const bool acrossX = std::abs(fromMiddle.x) > std::abs(fromMiddle.z);
      const Vec3 out = acrossX ? Vec3(fromMiddle.x > 0 ? 1 : -1, 0, 0) : Vec3(0, 0, fromMiddle.z > 0 ? 1 : -1);
      const Vec3 middle = ground->transform().position();
      // Starts 4 units inside the fence, level with the ground's middle on the other axis: a fence
      // at x = 20 facing +x gives x = 16.
      runner->transform().setPosition(Vec3(acrossX ? centre.x : middle.x, 0.0f, acrossX ? middle.z : centre.z) -
                                      out * 4.0f);
      // The stick's second axis stands for world z.
      axes_ = Vec2(out.x, out.z);
      // Four simulated seconds at either rate: 120 frames at 30 fps, 576 at 144.
      for (int f = 0; f < static_cast<int>(fps * 4); ++f) {
        input_.update();
        engine_.frame(1.0 / fps);
      }
      const Vec3 at = runner->transform().position();
      SCOPED_TRACE(fence->name() + " at " + std::to_string(fps) + " fps");
      // The signed distance past the fence's centre must be negative: stopping at 19.3 before a
      // fence at 20 gives -0.7, which also meets the 1.5 limit below.
      EXPECT_LT(glm::dot(at - centre, out), 0.0f) << "ended at " << at.x << ", " << at.y << ", " << at.z;
      // Catches a runner that dropped off the ground while still short of the fence.
      EXPECT_GT(at.y, -0.5f);
      // It got to the fence rather than stopping short.
      EXPECT_LT(glm::dot(centre - at, out), 1.5f);
    }
  }
}

std::vector<Level> shippedWorldLevels() {
  static const char* const kWorlds[] = {"World1", "World2"};
  std::vector<Level> levels;
  for (const ShippedLevel& shipped : shippedLevels())
    levels.push_back({kWorlds[shipped.world], shipped.world, shipped.level});
  return levels;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, WorldBounds, ::testing::ValuesIn(shippedWorldLevels()),
                         [](const ::testing::TestParamInfo<Level>& param) {
                           // Test names must be unique and free of spaces, so scene and level are
                           // joined directly, as in "World1Level1".
                           return std::string(param.param.scene) + "Level" + std::to_string(param.param.level + 1);
                         });

}  // namespace
}  // namespace sw::test
