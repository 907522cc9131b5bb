// Building construction: the delivery roster, the paced build tick, the delivery step and the end
// of construction, with real characters (player in slot 0, competitors after it).
#include "app/registration.h"
#include "approx.h"
#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/preference_store.h"
#include "player/character.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {
namespace {

constexpr int kSlots = 3;

class BuildingTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::registerComponentTypes();
    std::filesystem::remove(storePath);
    store = std::make_unique<PreferenceStore>(storePath.string());
    engine.provide(store.get());
    engine.setScene(std::make_unique<Scene>("Site"));
    scene = engine.scene();

    // The game controller holds only the level data: its level assembly is not under test.
    {
      Scene::ConstructionScope dormant(*scene);
      GameObject* game = scene->createObject("Game");
      game->setTag("MainGame");
      auto* mg = game->addComponent<MainGame>();
      sw::LevelSystem world;
      world.NumberOfCompetitors = {kSlots};
      mg->LevelSystem = {world};
    }
    GameObject* camera = scene->createObject("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<MainCamera>();

    site = scene->createObject("Site");
    site->setTag("Building");
    site->transform().setLocalPosition(Vec3(10, 0, 10));
    site->addComponent<NavObstacle>()->setEnabled(false);
    cadre = scene->createObject("Cadre_Building", site);
    for (int i = 0; i < kSlots; ++i) {
      GameObject* point = scene->createObject("R" + std::to_string(i), site);
      point->transform().setLocalPosition(Vec3(i * 2.0f, 0, -5));
      results.push_back(point);
    }
    building = site->addComponent<Building>();
    building->Timer = 0.5f;
    building->Cadre_Building = cadre;
    for (GameObject* point : results) building->Point_Result.emplace_back(point);
    for (int i = 0; i < 4; ++i) {
      GameObject* brick = scene->createObject("Bricks " + std::to_string(i), site);
      GameObject* mesh = scene->createObject("Mesh", brick);
      mesh->addComponent<MeshHolder>();
      mesh->addComponent<MeshRenderer>();
      mesh->addComponent<Animator>();
      brick->setActive(false);
      building->ListBricks.emplace_back(brick);
    }
    for (int slot = 0; slot < kSlots; ++slot) characters.push_back(character(slot));
    engine.frame(1.0 / 60);
  }

  void TearDown() override {
    engine.setScene(nullptr);
    store.reset();
    std::filesystem::remove(storePath);
  }

  GameObject* character(int slot) {
    GameObject* o = scene->createObject("Character" + std::to_string(slot));
    o->setLayer(slot == 0 ? 9 : 10);
    o->transform().setLocalPosition(Vec3(slot * 3.0f, 0, 0));
    o->addComponent<Animator>();
    o->addComponent<RigidBody>();
    o->addComponent<CapsuleCollider>();
    o->addComponent<NavAgent>()->setEnabled(false);
    o->addComponent<AudioSourceComponent>();
    std::vector<Ref<GameObject>> bag;
    for (int i = 0; i < 8; ++i) {
      GameObject* slotObject = scene->createObject("Brick" + std::to_string(i), o);
      slotObject->setActive(false);
      bag.emplace_back(slotObject);
    }
    auto material = std::make_shared<Material>();
    const std::string code = "RGBA(0." + std::to_string(slot) + "00, 0.000, 0.000, 1.000)";
    if (slot == 0) {
      auto* c = o->addComponent<Character>();
      c->ListBrick = bag;
      c->CodeColor = code;
      c->Original_Material = material;
    } else {
      auto* c = o->addComponent<Competitors>();
      c->ListBrick = bag;
      c->CodeColor = code;
      c->Original_Material = material;
    }
    building->ManageSystem(slot, o);
    return o;
  }

  void giveBricks(int slot, int count) {
    GameObject* o = characters[static_cast<std::size_t>(slot)];
    if (auto* c = o->getComponent<Character>()) c->LengthListBrick = count;
    if (auto* c = o->getComponent<Competitors>()) c->LengthListBrick = count;
  }
  int bricksOf(int slot) const {
    GameObject* o = characters[static_cast<std::size_t>(slot)];
    if (auto* c = o->getComponent<Character>()) return c->LengthListBrick;
    return o->getComponent<Competitors>()->LengthListBrick;
  }
  std::shared_ptr<Material> materialOf(int slot) const {
    GameObject* o = characters[static_cast<std::size_t>(slot)];
    if (auto* c = o->getComponent<Character>()) return c->Original_Material;
    return o->getComponent<Competitors>()->Original_Material;
  }
  std::string codeOf(int slot) const {
    GameObject* o = characters[static_cast<std::size_t>(slot)];
    if (auto* c = o->getComponent<Character>()) return c->CodeColor;
    return o->getComponent<Competitors>()->CodeColor;
  }
  // Frames until the physics clock has passed `seconds` more.
  void runPhysicsSeconds(double seconds) {
    const double until = Time::fixedTime() + seconds;
    while (Time::fixedTime() < until - 1e-9) engine.frame(1.0 / 60);
  }
  MeshRenderer* rendererOf(int brick) const {
    return building->ListBricks[static_cast<std::size_t>(brick)]->getComponentInChildren<MeshRenderer>(true);
  }

  std::filesystem::path storePath = std::filesystem::temp_directory_path() / "sw_building_test.sqlite";
  std::unique_ptr<PreferenceStore> store;
  Engine engine;
  Scene* scene = nullptr;
  GameObject* site = nullptr;
  GameObject* cadre = nullptr;
  Building* building = nullptr;
  std::vector<GameObject*> results;
  std::vector<GameObject*> characters;
};

TEST_F(BuildingTest, RosterHasOneSlotPerCharacterAndNoCharacterTwice) {
  ASSERT_EQ(building->Competitors.size(), static_cast<std::size_t>(kSlots));
  building->Timer = 1000;  // no tick frees a slot meanwhile
  building->Rate = 1e9;
  building->SearchCompetitors(characters[2]);
  building->SearchCompetitors(characters[1]);
  building->SearchCompetitors(characters[2]);
  EXPECT_EQ(building->Competitors[0].get(), characters[2]);
  EXPECT_EQ(building->Competitors[1].get(), characters[1]);
  EXPECT_FALSE(building->Competitors[2]);
}

TEST_F(BuildingTest, TickLaysOneBrickPerOccupiedSlotInSlotOrderEveryTimer) {
  giveBricks(0, 5);
  giveBricks(2, 5);
  // Slot 1 left empty: slot 1's character entered and left before.
  building->Competitors[0] = characters[0];
  building->Competitors[2] = characters[2];
  engine.frame(1.0 / 60);
  EXPECT_EQ(building->LengthBuildBrick, 2);
  EXPECT_EQ(building->ListBrickCodeColors, (std::vector<std::string>{codeOf(0), codeOf(2)}));
  EXPECT_EQ(rendererOf(0)->sharedMaterial(), materialOf(0));
  EXPECT_EQ(rendererOf(1)->sharedMaterial(), materialOf(2));
  EXPECT_TRUE(building->ListBricks[0]->activeSelf());
  EXPECT_FALSE(building->ListBricks[2]->activeSelf());
  EXPECT_EQ(bricksOf(0), 4);
  EXPECT_EQ(bricksOf(2), 4);
  EXPECT_EQ(building->LengthRole, 0);

  runPhysicsSeconds(0.45);
  EXPECT_EQ(building->LengthBuildBrick, 2);
  runPhysicsSeconds(0.1);
  EXPECT_EQ(building->LengthBuildBrick, 4);
  EXPECT_EQ(building->ListBrickCodeColors,
            (std::vector<std::string>{codeOf(0), codeOf(2), codeOf(0), codeOf(2)}));
}

TEST_F(BuildingTest, AppearanceControllerGoesAfterItsAnimation) {
  giveBricks(0, 1);
  building->SearchCompetitors(characters[0]);
  engine.frame(1.0 / 60);
  GameObject* brick = building->ListBricks[0].get();
  ASSERT_TRUE(brick->activeSelf());
  EXPECT_NE(brick->getComponentInChildren<Animator>(true), nullptr);
  runPhysicsSeconds(0.5);
  EXPECT_NE(brick->getComponentInChildren<Animator>(true), nullptr);
  runPhysicsSeconds(0.15);
  EXPECT_EQ(brick->getComponentInChildren<Animator>(true), nullptr);
}

TEST_F(BuildingTest, EmptyBagStepFreesTheSlotLaysNothingAndStillWaits) {
  // One brick: the first step lays it, the next one finds the bag empty.
  giveBricks(1, 1);
  building->SearchCompetitors(characters[1]);
  engine.frame(1.0 / 60);
  EXPECT_EQ(building->LengthBuildBrick, 1);
  // The first step of the level hides the frame.
  EXPECT_FALSE(cadre->activeSelf());
  runPhysicsSeconds(0.55);
  EXPECT_FALSE(building->Competitors[0]);
  EXPECT_EQ(building->LengthBuildBrick, 1) << "the empty-bag step lays nothing";
  EXPECT_EQ(building->ListBrickCodeColors.size(), 1u);
  EXPECT_EQ(characters[1]->tag(), "Empty");
  EXPECT_GT(building->Rate, Time::fixedTime());
}

TEST_F(BuildingTest, FirstStepHidesTheFrameEvenWhenTheBagIsEmpty) {
  building->SearchCompetitors(characters[1]);
  engine.frame(1.0 / 60);
  EXPECT_FALSE(building->Competitors[0]);
  EXPECT_EQ(building->LengthBuildBrick, 0);
  EXPECT_GT(building->Rate, Time::fixedTime());
  EXPECT_FALSE(cadre->activeSelf());
}

TEST_F(BuildingTest, StepAfterTheLastBrickEndsConstruction) {
  giveBricks(0, 6);
  building->SearchCompetitors(characters[0]);
  runPhysicsSeconds(2.1);  // four bricks at 0, 0.5, 1.0, 1.5; the end at 2.0
  EXPECT_EQ(building->LengthBuildBrick, 4);
  ASSERT_TRUE(building->Building_Finished);
  EXPECT_TRUE(site->getComponent<NavObstacle>()->enabled());
  auto* player = characters[0]->getComponent<Character>();
  EXPECT_TRUE(player->GoToPointResult);
  EXPECT_FLOAT_EQ(player->Point_Result.x, results[0]->transform().position().x);
  EXPECT_FLOAT_EQ(player->Point_Result.z, results[0]->transform().position().z);
  for (int slot = 1; slot < kSlots; ++slot) {
    auto* competitor = characters[static_cast<std::size_t>(slot)]->getComponent<Competitors>();
    EXPECT_TRUE(competitor->GoToPointResult) << slot;
    EXPECT_FLOAT_EQ(competitor->Point_Result.x, results[static_cast<std::size_t>(slot)]->transform().position().x);
  }
  const int left = bricksOf(0);
  runPhysicsSeconds(1.0);
  EXPECT_EQ(bricksOf(0), left);
  EXPECT_EQ(building->ListBrickCodeColors.size(), 4u);
}

TEST_F(BuildingTest, EmptyBrickListEndsAtTheFirstStep) {
  building->ListBricks.clear();
  giveBricks(0, 3);
  building->SearchCompetitors(characters[0]);
  engine.frame(1.0 / 60);
  EXPECT_TRUE(building->Building_Finished);
  EXPECT_EQ(bricksOf(0), 3);
  EXPECT_TRUE(building->ListBrickCodeColors.empty());
}

TEST_F(BuildingTest, RestoredCopyBecomesAnInertFinishedCityBuilding) {
  GameObject* complete = scene->createObject("Building_Complete", site);
  complete->addComponent<Animator>();
  complete->setActive(false);
  GameObject* flag = scene->createObject("Flag", complete);
  flag->addComponent<MeshHolder>();
  auto* flagRenderer = flag->addComponent<MeshRenderer>();
  auto* model = complete->addComponent<MeshRenderer>();
  site->addComponent<BoxCollider>();
  site->setLayer(5);
  building->Building_Complete = complete;
  building->Flag = {flagRenderer};
  building->Model_Final = {model};
  auto finish = std::make_shared<Material>();
  building->Texture_ModelFinal = Asset<Material>(finish, "");
  building->SizeCollider = Vec3(4, 3, 5);
  auto winner = std::make_shared<Material>();

  building->GetDataBuilding(0, winner);
  EXPECT_FALSE(cadre->activeSelf());
  EXPECT_TRUE(complete->activeSelf());
  EXPECT_EQ(flagRenderer->sharedMaterial(), winner);
  EXPECT_EQ(model->sharedMaterial(), finish);
  EXPECT_EQ(site->layer(), 0);
  EXPECT_EQ(site->tag(), "Untagged");
  EXPECT_THAT(site->getComponent<BoxCollider>()->Size, ApproxEq(Vec3(4, 3, 5)));
  EXPECT_NE(site->getComponent<Building>(), nullptr) << "gone only at the end of the frame";
  engine.frame(1.0 / 60);
  EXPECT_EQ(site->getComponent<Building>(), nullptr);
  EXPECT_EQ(complete->getComponent<Animator>(), nullptr);
}

}  // namespace
}  // namespace sw
