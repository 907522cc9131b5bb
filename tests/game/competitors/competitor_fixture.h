#pragma once
// A flat walkable field with a building site, a camera and a game controller, and competitors
// copied from the shipped Human competitor template: its real controller, clips and events,
// physics body and navigation agent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/registration.h"
#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/data/asset_registry.h"
#include "platform/data/template.h"
#include "platform/navigation/nav_area.h"
#include "platform/physics/box_collider.h"
#include "platform/storage/preference_store.h"
#include "resources/stone.h"
#include "source_assets.h"

namespace sw::test {

class CompetitorFixture : public ::testing::Test {
protected:
  static constexpr int kRosterSlots = 3;

  CompetitorFixture()
      : storePath_(std::filesystem::temp_directory_path() /
                   ("sw_competitor_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db")),
        store_(storePath_.string()),
        audio_(AudioSettings{true}),
        assets_(SW_ASSET_DIR) {
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    engine_.provide(&store_);
    engine_.provide(&audio_);
    engine_.setScene(std::make_unique<Scene>("Field"));
    {
      // A controller with level data only: the assembly is not under test.
      Scene::ConstructionScope dormant(scene());
      GameObject* game = scene().createObject("Game");
      game->setTag(vocab::tag::MainGame);
      sw::LevelSystem world;
      world.NumberOfCompetitors = {kRosterSlots};
      game->addComponent<MainGame>()->LevelSystem = {world};
    }
    scene().createObject("Camera")->setTag(vocab::tag::MainCamera);
    scene().findWithTag(vocab::tag::MainCamera)->addComponent<MainCamera>();

    GameObject* ground = scene().createObject("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>()->setSize(Vec3(80, 1, 80));
    ground->addComponent<NavArea>()->Size = Vec3(80, 1, 80);

    site_ = scene().createObject("Site");
    site_->setTag(vocab::tag::Building);
    site_->transform().setPosition(Vec3(0, 0, 20));
    building_ = site_->addComponent<sw::Building>();
    tower_ = scene().createObject("Tower", site_);
    tower_->transform().setLocalPosition(Vec3(-4, 0, 0));
    setBricksRemaining(100);
    group_ = scene().createObject("Group");
    group_->setTag(vocab::tag::Stone);
    scene().notifySceneLoaded();  // bakes the field
  }

  ~CompetitorFixture() override {
    engine_.setScene(nullptr);
    std::error_code ignored;
    std::filesystem::remove(storePath_, ignored);
  }

  Scene& scene() { return *engine_.scene(); }
  void frame() { engine_.frame(1.0 / 60); }
  void runFor(double seconds) {
    for (double end = Time::time() + seconds; Time::time() < end - 1e-9;) frame();
  }

  // The site's brick list: `remaining` bricks still to lay, none laid.
  void setBricksRemaining(int remaining) {
    building_->ListBricks.assign(static_cast<std::size_t>(remaining), nullptr);
    building_->LengthBuildBrick = 0;
  }

  // A whole stone of the competitors' colour in the group, at a place on the ground.
  Stone* addStone(const Vec3& position, const std::string& code = kCode) {
    const auto source = assets_.get<Template>("templates/stones/Stone.json");
    GameObject* stone = scene().instantiate(*source->root, position, Quat(1, 0, 0, 0), group_);
    stone->transform().setPosition(position + Vec3(0, 0.35f, 0));
    auto* component = stone->getComponent<Stone>();
    component->CodeColor = code;
    return component;
  }

  // A competitor of the given grade at a place, coloured, given the group, the site and the
  // tower point, and started; `prepare` may change the copy before it starts.
  Competitors* addCompetitor(const Vec3& position, Intelligents grade = Intelligents::Low,
                             const std::function<void(Competitors&)>& prepare = {}) {
    const auto source = assets_.get<Template>("templates/characters/Human1.json");
    GameObject* copy = scene().instantiate(*source->root, position, Quat(1, 0, 0, 0));
    auto* competitor = copy->getComponent<Competitors>();
    auto material = std::make_shared<Material>();
    material->color = Color(0.2f, 0.4f, 0.6f, 1);
    competitor->ManageColor(vocab::kind::Human, material);
    competitor->Building = site_;
    competitor->Point_Tower = tower_;
    competitor->Intelligent = grade;
    competitor->ManageStone(group_);
    if (prepare) prepare(*competitor);
    frame();
    return competitor;
  }

  Vec3 towerPosition() const { return tower_->transform().position(); }
  bool inRoster(const Competitors* c) const {
    for (const Ref<GameObject>& slot : building_->Competitors)
      if (slot.get() == &c->gameObject()) return true;
    return false;
  }

  static inline const std::string kCode = "RGBA(0.200, 0.400, 0.600, 1.000)";

  std::filesystem::path storePath_;
  PreferenceStore store_;
  AudioDevice audio_;
  AssetRegistry assets_;
  Engine engine_;  // ends first: its scene still reaches the store and the assets
  GameObject* site_ = nullptr;
  sw::Building* building_ = nullptr;
  GameObject* tower_ = nullptr;
  GameObject* group_ = nullptr;
};

}  // namespace sw::test
