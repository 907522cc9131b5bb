// Building construction: the delivery roster, the paced build tick, the delivery step and the end
// of construction, with real characters (player in slot 0, competitors after it).
#include "building/building.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/registration.h"
#include "approx.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "player/character.h"
#include "player/hammer.h"
#include "recording_services.h"

namespace sw {
namespace {

// The number of characters, result points and result rows alike. Slot 0 is the player, and slots 1
// and 2 are competitors.
constexpr int kSlots = 3;

// The fixture builds a small site with four hidden bricks, three result points and three
// characters already registered with the building. Tests reach the end of construction in one of
// two ways: they fill bags and let the build tick run, or they call finishLaidBy(), which writes
// the laid colours directly and reports the arrivals. The second way skips the tick, so bricks
// finished like that have no material until the repaint.
class BuildingTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::registerComponentTypes();
    // A file left by an earlier process with the same id would bring old progress into the tests
    // that expect missing keys.
    std::filesystem::remove(storePath);
    store = std::make_unique<PreferenceStore>(storePath.string());
    engine.provide(store.get());
    engine.setScene(std::make_unique<Scene>("Site"));
    scene = engine.scene();

    // The game controller holds only the level data: its level assembly is not under test.
    {
      // The scope object lives until the closing brace, so just the controller, the result rows
      // and the level objects are created under it. The camera and the site come later, outside
      // it.
      Scene::ConstructionScope dormant(*scene);
      GameObject* game = scene->createObject("Game");
      game->setTag("MainGame");
      auto* mg = game->addComponent<MainGame>();
      sw::LevelSystem world;
      // One world with one entry of three competitors. The roster test expects the building to
      // have this many slots.
      world.NumberOfCompetitors = {kSlots};
      mg->LevelSystem = {world};
      for (int i = 0; i < kSlots; ++i) {
        // A row is an image with a label below it. It starts inactive so that the ranking test can
        // tell which rows were filled.
        GameObject* row = scene->createObject("Row" + std::to_string(i));
        row->addComponent<UiImage>();
        scene->createObject("Count", row)->addComponent<UiLabel>();
        row->setActive(false);
        mg->ListResult.emplace_back(row);
      }
      // Two levels, so that index 1 exists when a win stores it as the next level.
      for (int l = 0; l < 2; ++l) mg->Levels.emplace_back(scene->createObject("Level" + std::to_string(l)));
      controller = mg;
    }
    GameObject* camera = scene->createObject("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<MainCamera>();

    site = scene->createObject("Site");
    site->setTag("Building");
    // Away from the origin, so world and local positions cannot be confused: result point i is at
    // local (2i, 0, -5) and world (10 + 2i, 0, 5).
    site->transform().setLocalPosition(Vec3(10, 0, 10));
    // Starts disabled so that a test can see the end of construction switch it on.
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
    // From here the order matters: addBrick() writes into the building's list, and character()
    // registers with the building, so both need the component to exist.
    for (int i = 0; i < 4; ++i) addBrick();
    for (int slot = 0; slot < kSlots; ++slot) characters.push_back(character(slot));
    engine.frame(1.0 / 60);
  }

  // The scene goes first, while its components can still reach the store. Then the store is
  // closed, and its file is removed last.
  void TearDown() override {
    engine.setScene(nullptr);
    store.reset();
    std::filesystem::remove(storePath);
  }

  // Builds one character with the parts both kinds share and registers it in the given slot. The
  // slot must be a single digit, because it is pasted into the colour code below.
  GameObject* character(int slot) {
    GameObject* o = scene->createObject("Character" + std::to_string(slot));
    o->setLayer(slot == 0 ? 9 : 10);
    o->transform().setLocalPosition(Vec3(slot * 3.0f, 0, 0));
    o->addComponent<Animator>();
    o->addComponent<RigidBody>();
    o->addComponent<CapsuleCollider>();
    o->addComponent<NavAgent>()->setEnabled(false);
    o->addComponent<AudioSourceComponent>();
    // The bag has eight hidden brick objects. Tests set the count through giveBricks() and may go
    // above eight, as the cadence test does with twelve.
    std::vector<Ref<GameObject>> bag;
    for (int i = 0; i < 8; ++i) {
      GameObject* slotObject = scene->createObject("Brick" + std::to_string(i), o);
      slotObject->setActive(false);
      bag.emplace_back(slotObject);
    }
    auto material = std::make_shared<Material>();
    // The red channel sets the characters apart: 0, 0.1 and 0.2 for slots 0, 1 and 2.
    material->color = Color(0.1f * static_cast<float>(slot), 0.5f, 0.5f, 1);
    GameObject* crown = scene->createObject("Crown", o);
    crown->setActive(false);
    // Slot 1 gives a code that starts with 0.100. The code serves as a key for who laid a brick;
    // its green and blue parts do not match the material's colour, so the two must not be derived
    // from each other.
    const std::string code = "RGBA(0." + std::to_string(slot) + "00, 0.000, 0.000, 1.000)";
    // The two branches give different pointer types, and the cast to the shared base gives the
    // conditional one type. From here both kinds are handled as a BrickCarrier.
    BrickCarrier* c =
        slot == 0 ? static_cast<BrickCarrier*>(o->addComponent<Character>()) : o->addComponent<Competitors>();
    c->ListBrick = bag;
    c->CodeColor = code;
    c->Original_Material = material;
    c->Crown = crown;
    c->Building = site;
    // The slot number given here also picks the result point: the end of construction sends slot i
    // to point i.
    building->ManageSystem(slot, o);
    return o;
  }

  // Adds a hidden brick in the form the building works with: an outer object that carries the
  // scale, and a Mesh child that holds the renderer and the appearance animator. The name takes
  // the current list size, so the first is "Bricks 0".
  void addBrick() {
    GameObject* brick = scene->createObject("Bricks " + std::to_string(building->ListBricks.size()), site);
    GameObject* mesh = scene->createObject("Mesh", brick);
    mesh->addComponent<MeshHolder>();
    mesh->addComponent<MeshRenderer>();
    mesh->addComponent<Animator>();
    // The scale is on the brick and not on the mesh. The collapse test relies on this when it
    // checks that the scale has moved to the piece.
    brick->transform().setLocalScale(Vec3(0.5f, 0.25f, 0.5f));
    brick->setActive(false);
    building->ListBricks.emplace_back(brick);
  }
  // The lookup goes by the base class, so it serves the player and the competitors alike. The slot
  // must be from 0 to kSlots - 1.
  BrickCarrier& carrierOf(int slot) const {
    return *characters[static_cast<std::size_t>(slot)]->getComponent<BrickCarrier>();
  }
  // Sets the count alone; the brick objects in the bag stay as they are.
  void giveBricks(int slot, int count) { carrierOf(slot).LengthListBrick = count; }
  int bricksOf(int slot) const { return carrierOf(slot).LengthListBrick; }
  std::shared_ptr<Material> materialOf(int slot) const { return carrierOf(slot).Original_Material; }
  std::string codeOf(int slot) const { return carrierOf(slot).CodeColor; }
  // Frames until the physics clock has passed `seconds` more.
  void runPhysicsSeconds(double seconds) {
    // The small tolerance keeps rounding in the sum from costing an extra frame. The loop ends
    // only when the physics clock moves, so a test that stops time has to use frames() instead.
    const double until = Time::fixedTime() + seconds;
    while (Time::fixedTime() < until - 1e-9) engine.frame(1.0 / 60);
  }
  MeshRenderer* rendererOf(int brick) const {
    return building->ListBricks[static_cast<std::size_t>(brick)]->getComponentInChildren<MeshRenderer>(true);
  }

  // The bricks as if laid by these slots, and every character on its result point.
  void finishLaidBy(const std::vector<int>& slots) {
    // The list of codes may be longer or shorter than the list of bricks, since the ranking counts
    // codes. The old list is cleared first, which lets one test call this several times.
    building->ListBrickCodeColors.clear();
    for (int slot : slots) building->ListBrickCodeColors.push_back(codeOf(slot));
    for (const Ref<GameObject>& brick : building->ListBricks) brick->setActive(true);
    // One call for each arriving character. The last of the three completes the ranking, so one
    // call fewer would leave the level unfinished.
    for (int i = 0; i < kSlots; ++i) building->ManageDetectPointResult();
  }
  int collectedOf(int slot) const { return carrierOf(slot).BricksCollected; }
  void frames(int count) {
    for (int i = 0; i < count; ++i) engine.frame(1.0 / 60);
  }
  // The finished model, its flags and the site's collider, as a building template has them.
  void dressTheSite() {
    // The finished model starts hidden and has two kinds of paint: a flag on a child and the
    // model's own renderer. Call this before finishLaidBy(), because the results that follow use
    // these objects.
    finished = scene->createObject("Building_Complete", site);
    finished->setActive(false);
    flagPaint = scene->createObject("Flag", finished)->addComponent<MeshRenderer>();
    modelPaint = finished->addComponent<MeshRenderer>();
    building->Building_Complete = finished;
    building->Flag = {flagPaint};
    building->Model_Final = {modelPaint};
    // A material of its own, so the test can tell by pointer that the model got this one and not
    // the winner's.
    building->Texture_ModelFinal = Asset<Material>(std::make_shared<Material>(), "");
    building->SizeCollider = Vec3(4, 3, 5);
    // Deliberately not the size in SizeCollider, so that a later resize to (4, 3, 5) can be seen.
    site->addComponent<BoxCollider>()->setSize(Vec3(2));
  }

  // One store per process: the tests of this suite run side by side.
  std::filesystem::path storePath =
      std::filesystem::temp_directory_path() / ("sw_building_test_" + std::to_string(::getpid()) + ".sqlite");
  // Declared before the engine, which holds a plain pointer to it. The members below that are
  // plain pointers refer to objects the scene owns.
  std::unique_ptr<PreferenceStore> store;
  Engine engine;
  Scene* scene = nullptr;
  GameObject* site = nullptr;
  GameObject* cadre = nullptr;
  Building* building = nullptr;
  std::vector<GameObject*> results;
  std::vector<GameObject*> characters;
  MainGame* controller = nullptr;
  // This and the two renderers below stay null until dressTheSite() is called.
  GameObject* finished = nullptr;
  MeshRenderer* flagPaint = nullptr;
  MeshRenderer* modelPaint = nullptr;
};

TEST_F(BuildingTest, RosterHasOneSlotPerCharacterAndNoCharacterTwice) {
  ASSERT_EQ(building->Competitors.size(), static_cast<std::size_t>(kSlots));
  building->Timer = 1000;  // no tick frees a slot meanwhile
  // Rate is the physics time at which the next tick is due, so a value this large puts the tick
  // out of reach.
  building->Rate = 1e9;
  // The characters come in the order 2, 1, 2. The first two take slots 0 and 1, and the third call
  // finds its character already listed, so slot 2 stays empty. Roster places follow arrival, not
  // the character's own slot number.
  building->SearchCompetitors(characters[2]);
  building->SearchCompetitors(characters[1]);
  building->SearchCompetitors(characters[2]);
  EXPECT_EQ(building->Competitors[0].get(), characters[2]);
  EXPECT_EQ(building->Competitors[1].get(), characters[1]);
  EXPECT_FALSE(building->Competitors[2]);
}

// The roster is written directly to leave a gap in the middle. The tick must pass over the empty
// slot without laying a brick for it and without stopping there.
TEST_F(BuildingTest, TickLaysOneBrickPerOccupiedSlotInSlotOrderEveryTimer) {
  giveBricks(0, 5);
  giveBricks(2, 5);
  // Slot 1 left empty: slot 1's character entered and left before.
  building->Competitors[0] = characters[0];
  building->Competitors[2] = characters[2];
  engine.frame(1.0 / 60);
  // The first tick comes at once and lays two bricks: brick 0 in slot 0's material and brick 1 in
  // slot 2's. Each bag goes from 5 to 4.
  EXPECT_EQ(building->LengthBuildBrick, 2);
  EXPECT_EQ(building->ListBrickCodeColors, (std::vector<std::string>{codeOf(0), codeOf(2)}));
  EXPECT_EQ(rendererOf(0)->sharedMaterial(), materialOf(0));
  EXPECT_EQ(rendererOf(1)->sharedMaterial(), materialOf(2));
  EXPECT_TRUE(building->ListBricks[0]->activeSelf());
  EXPECT_FALSE(building->ListBricks[2]->activeSelf());
  EXPECT_EQ(bricksOf(0), 4);
  EXPECT_EQ(bricksOf(2), 4);
  // The walk through the slots is back at its start, so the next tick begins with slot 0 again.
  EXPECT_EQ(building->LengthRole, 0);

  // After 0.45 s the 0.5 s Timer has not run out and the count stays at 2. Another 0.1 s passes
  // it, and the second tick brings the count to 4.
  runPhysicsSeconds(0.45);
  EXPECT_EQ(building->LengthBuildBrick, 2);
  runPhysicsSeconds(0.1);
  EXPECT_EQ(building->LengthBuildBrick, 4);
  EXPECT_EQ(building->ListBrickCodeColors, (std::vector<std::string>{codeOf(0), codeOf(2), codeOf(0), codeOf(2)}));
}

// The build tick keeps the level's pace to the physics step: a Timer of 0.4 s is twenty 0.02 s
// steps, not twenty-one because the clock or the Timer fell a hair short.
class BuildCadenceTest : public BuildingTest, public ::testing::WithParamInterface<float> {};

TEST_P(BuildCadenceTest, TicksComeExactlyEveryTimer) {
  const float timer = GetParam();
  building->Timer = timer;
  // Eight more bricks make twelve, matching the twelve in the bag. With one occupied slot each
  // tick lays one brick, so twelve ticks can be timed.
  for (int i = 0; i < 8; ++i) addBrick();
  giveBricks(0, 12);
  building->SearchCompetitors(characters[0]);
  std::vector<double> laidAt;
  // The time limit keeps a stalled build from looping without end. The slowest Timer needs eleven
  // gaps of 0.5 s, or 5.5 s, so ten seconds is enough.
  while (laidAt.size() < 12 && Time::fixedTime() < 10) {
    const int before = building->LengthBuildBrick;
    engine.frame(1.0 / 60);
    // A frame of 1/60 s is shorter than a physics step of 0.02 s, so a frame holds at most one
    // step and the time read here is that of the step that laid the brick.
    if (building->LengthBuildBrick != before) laidAt.push_back(Time::fixedTime());
  }
  ASSERT_EQ(laidAt.size(), 12u);
  // The tolerance is far below one 0.02 s step, so a tick that comes a single step early or late
  // fails. A Timer of 0.3 s has to be exactly fifteen steps.
  for (std::size_t i = 1; i < laidAt.size(); ++i) EXPECT_NEAR(laidAt[i] - laidAt[i - 1], timer, 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(LevelTimers, BuildCadenceTest, ::testing::Values(0.5f, 0.4f, 0.3f));

TEST_F(BuildingTest, AppearanceControllerGoesAfterItsAnimation) {
  giveBricks(0, 1);
  building->SearchCompetitors(characters[0]);
  engine.frame(1.0 / 60);
  GameObject* brick = building->ListBricks[0].get();
  ASSERT_TRUE(brick->activeSelf());
  EXPECT_NE(brick->getComponentInChildren<Animator>(true), nullptr);
  runPhysicsSeconds(0.5);
  EXPECT_NE(brick->getComponentInChildren<Animator>(true), nullptr);
  // The animator is still there about 0.5 s after the brick is laid and gone by about 0.65 s, so
  // the check brackets its removal without fixing the exact step.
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
  // Just over one Timer of 0.5 s, so exactly one more tick has run, and that one meets the empty
  // bag.
  runPhysicsSeconds(0.55);
  EXPECT_FALSE(building->Competitors[0]);
  EXPECT_EQ(building->LengthBuildBrick, 1) << "the empty-bag step lays nothing";
  EXPECT_EQ(building->ListBrickCodeColors.size(), 1u);
  EXPECT_EQ(characters[1]->tag(), "Empty");
  // The step that laid nothing still moves the next tick into the future, so a character with an
  // empty bag costs the site a full wait.
  EXPECT_GT(building->Rate, Time::fixedTime());
}

TEST_F(BuildingTest, FirstStepHidesTheFrameEvenWhenTheBagIsEmpty) {
  // No bricks were given, so the first step of the level is already an empty-bag step. It frees
  // the slot and sets the wait, yet the frame has to go as well.
  building->SearchCompetitors(characters[1]);
  engine.frame(1.0 / 60);
  EXPECT_FALSE(building->Competitors[0]);
  EXPECT_EQ(building->LengthBuildBrick, 0);
  EXPECT_GT(building->Rate, Time::fixedTime());
  EXPECT_FALSE(cadre->activeSelf());
}

TEST_F(BuildingTest, StepAfterTheLastBrickEndsConstruction) {
  // Two bricks more than the site needs, so the checks at the end can tell that nothing is taken
  // from the bag once construction is over.
  giveBricks(0, 6);
  building->SearchCompetitors(characters[0]);
  runPhysicsSeconds(2.1);  // four bricks at 0, 0.5, 1.0, 1.5; the end at 2.0
  EXPECT_EQ(building->LengthBuildBrick, 4);
  ASSERT_TRUE(building->Building_Finished);
  EXPECT_TRUE(site->getComponent<NavObstacle>()->enabled());
  auto* player = characters[0]->getComponent<Character>();
  EXPECT_TRUE(player->GoToPointResult);
  // The target is the world position of the result point, for slot 0 x = 10 and z = 5. The local
  // values would be 0 and -5.
  EXPECT_FLOAT_EQ(player->Point_Result.x, results[0]->transform().position().x);
  EXPECT_FLOAT_EQ(player->Point_Result.z, results[0]->transform().position().z);
  for (int slot = 1; slot < kSlots; ++slot) {
    auto* competitor = characters[static_cast<std::size_t>(slot)]->getComponent<Competitors>();
    EXPECT_TRUE(competitor->GoToPointResult) << slot;
    EXPECT_FLOAT_EQ(competitor->Point_Result.x, results[static_cast<std::size_t>(slot)]->transform().position().x);
  }
  // Another second covers two more Timers. Neither the bag nor the list of laid colours may change
  // in that time.
  const int left = bricksOf(0);
  runPhysicsSeconds(1.0);
  EXPECT_EQ(bricksOf(0), left);
  EXPECT_EQ(building->ListBrickCodeColors.size(), 4u);
}

// A site with fewer result points than characters (kept facts that did not tell the truth): the
// characters without one run their result where they stand.
TEST_F(BuildingTest, ACharacterWithoutAResultPointEndsWhereItStands) {
  // One point for three characters, and one brick so that construction ends quickly: the brick is
  // laid at 0 and the end comes at 0.5 s.
  building->Point_Result.resize(1);
  building->ListBricks.resize(1);
  giveBricks(0, 2);
  building->SearchCompetitors(characters[0]);
  runPhysicsSeconds(2.1);
  ASSERT_TRUE(building->Building_Finished);
  auto* last = characters.back()->getComponent<Competitors>();
  // The last character stands at x = 6, while its dropped result point is at world x = 14, so the
  // two outcomes cannot be mistaken for each other. Height is left out of the comparison.
  EXPECT_FLOAT_EQ(last->Point_Result.x, characters.back()->transform().position().x);
  EXPECT_FLOAT_EQ(last->Point_Result.z, characters.back()->transform().position().z);
  EXPECT_NE(last->Point_Result.x, results.back()->transform().position().x);
}

TEST_F(BuildingTest, EmptyBrickListEndsAtTheFirstStep) {
  // With no bricks to lay, the first step goes straight to the end. The bag keeps its three bricks
  // and no colour is recorded.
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
  // A layer other than 0, so that the reset to 0 can be seen. The tag was set to Building in SetUp
  // for its own lookup and must become Untagged.
  site->setLayer(5);
  building->Building_Complete = complete;
  building->Flag = {flagRenderer};
  building->Model_Final = {model};
  auto finish = std::make_shared<Material>();
  building->Texture_ModelFinal = Asset<Material>(finish, "");
  building->SizeCollider = Vec3(4, 3, 5);
  auto winner = std::make_shared<Material>();

  // The two materials go to different places: the flag takes the winner's material passed in, and
  // the model takes Texture_ModelFinal.
  building->GetDataBuilding(winner);
  EXPECT_FALSE(cadre->activeSelf());
  EXPECT_TRUE(complete->activeSelf());
  EXPECT_EQ(flagRenderer->sharedMaterial(), winner);
  EXPECT_EQ(model->sharedMaterial(), finish);
  EXPECT_EQ(site->layer(), 0);
  EXPECT_EQ(site->tag(), "Untagged");
  EXPECT_THAT(site->getComponent<BoxCollider>()->Size, ApproxEq(Vec3(4, 3, 5)));
  EXPECT_NE(site->getComponent<Building>(), nullptr) << "gone only at the end of the frame";
  // Removal waits for the end of the frame. After this call the fixture's building pointer no
  // longer refers to a live component, so the checks below go through the site.
  engine.frame(1.0 / 60);
  EXPECT_EQ(site->getComponent<Building>(), nullptr);
  EXPECT_EQ(complete->getComponent<Animator>(), nullptr);
}

TEST_F(BuildingTest, RankingBreaksTiesAndFillsTheRowsInPlaceOrder) {
  struct Case {
    std::vector<int> laid;  // bricks per slot
    std::vector<int> counts;
    std::vector<int> ranking;  // slots, winner first
  };
  // In the first case slots 0 and 1 tie at 5. Slot 0 ends with 6, which would equal slot 2's
  // total, so slot 2 ends with 7. In the second case a three-way tie at 2 becomes 3, 4 and 2, and
  // slot 1 wins. The last case has no tie, so its totals stay as laid.
  const Case cases[] = {{{5, 5, 6}, {6, 5, 7}, {2, 0, 1}},
                        {{2, 2, 2}, {3, 4, 2}, {1, 0, 2}},
                        {{0, 0, 3}, {1, 0, 3}, {2, 0, 1}},
                        {{4, 1, 0}, {4, 1, 0}, {0, 1, 2}}};
  for (const Case& c : cases) {
    std::vector<int> slots;
    // Turns counts into a list of slots: {0, 0, 3} becomes 2, 2, 2. The order within the list has
    // no part in these cases.
    for (int slot = 0; slot < kSlots; ++slot) slots.insert(slots.end(), static_cast<std::size_t>(c.laid[slot]), slot);
    // The arrival count from the previous case would make the new arrivals count as late ones,
    // which change nothing. The rows are hidden again so that each case has to show them itself.
    building->LengthDetectPointResult = 0;
    for (const Ref<GameObject>& row : controller->ListResult) row->setActive(false);
    finishLaidBy(slots);
    // Stops the repaint and results that follow the ranking, so they cannot run on into the later
    // cases. The counting of the rows is not stopped by this, as the label checks at the end show.
    scene->scheduler().stopSequences(*building);
    ASSERT_TRUE(building->Building_Finished);
    for (int slot = 0; slot < kSlots; ++slot) EXPECT_EQ(collectedOf(slot), c.counts[slot]) << slot;
    for (int place = 0; place < kSlots; ++place) {
      GameObject* ranked = characters[static_cast<std::size_t>(c.ranking[place])];
      EXPECT_EQ(building->ListFinalCompetitors[place].get(), ranked) << place;
      GameObject* row = controller->ListResult[place].get();
      EXPECT_TRUE(row->activeSelf()) << place;
      EXPECT_EQ(row->getComponent<UiImage>()->Color, materialOf(c.ranking[place])->color) << "row " << place;
    }
  }
  // The rows count up to their totals in about a second.
  frames(70);
  EXPECT_EQ(controller->ListResult[0]->getComponentInChildren<UiLabel>(true)->Text, "4");
  EXPECT_EQ(controller->ListResult[2]->getComponentInChildren<UiLabel>(true)->Text, "0");
}

TEST_F(BuildingTest, OnlyTheLastArrivalCompletesAndALateOneChangesNothing) {
  building->ListBrickCodeColors = {codeOf(1)};
  building->ManageDetectPointResult();
  building->ManageDetectPointResult();
  // After two of three arrivals the ranking must still be empty; the third fills it.
  EXPECT_FALSE(building->ListFinalCompetitors[0]);
  building->ManageDetectPointResult();
  ASSERT_EQ(building->ListFinalCompetitors[0].get(), characters[1]);
  // New colours that would make slot 2 the winner, followed by a fourth arrival. If that arrival
  // ran the ranking again, both checks below would fail.
  building->ListBrickCodeColors = {codeOf(2), codeOf(2)};
  building->ManageDetectPointResult();
  EXPECT_EQ(building->ListFinalCompetitors[0].get(), characters[1]);
  EXPECT_EQ(collectedOf(2), 0);
}

TEST_F(BuildingTest, PlayerWinRepaintsInRealTimeThenShowsTheModelAndMovesOn) {
  RecordingPublisherAnalytics analytics;
  engine.provide<PublisherAnalytics>(&analytics);
  dressTheSite();
  // Time stands still: only the repaint, which waits real time, goes on.
  Time::setTimeScale(0);
  // The player laid three bricks and slot 1 laid one, so brick 0 is the single brick that needs
  // repainting.
  finishLaidBy({1, 0, 0, 0});
  auto* camera = scene->findWithTag("MainCamera")->getComponent<MainCamera>();
  EXPECT_TRUE(camera->FollowBuilding);
  EXPECT_EQ(camera->Building.get(), site);

  frames(1);  // the first brick not in the winner's colour
  EXPECT_EQ(rendererOf(0)->sharedMaterial(), materialOf(0));
  EXPECT_EQ(building->ListBrickCodeColors[0], codeOf(0));
  // finishLaidBy() only shows the bricks, so their renderers have no material until the repaint
  // reaches them.
  EXPECT_EQ(rendererOf(3)->sharedMaterial(), nullptr);
  frames(1);  // none left: the last brick, in the same colour
  EXPECT_EQ(rendererOf(3)->sharedMaterial(), materialOf(0));
  EXPECT_EQ(rendererOf(1)->sharedMaterial(), nullptr) << "the winner's own bricks are skipped";
  EXPECT_FALSE(finished->activeSelf());
  // Progress is written with the results, not when the ranking is made, so a level left during the
  // repaint has not yet been stored as won.
  EXPECT_FALSE(store->hasKey("Level"));

  frames(1);  // the results
  EXPECT_TRUE(characters[0]->getComponent<Character>()->Crown->activeSelf());
  for (const Ref<GameObject>& brick : building->ListBricks) EXPECT_FALSE(brick->activeSelf());
  EXPECT_TRUE(finished->activeSelf());
  EXPECT_EQ(flagPaint->sharedMaterial(), materialOf(0));
  EXPECT_EQ(modelPaint->sharedMaterial(), building->Texture_ModelFinal.shared());
  // The finished building is stored under index 0, the level just won, with the site's world
  // position and the winner's colour. The level number then moves on to 1.
  EXPECT_TRUE(approxEqual(store->getVector("DataBuildingPosition0"), Vec3(10, 0, 10)));
  EXPECT_TRUE(approxEqual(store->getColor("DataBuildingColor0"), materialOf(0)->color));
  EXPECT_EQ(store->getInt("Level"), 1);
  EXPECT_EQ(store->getInt("LevelProgress"), 1);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"levelCompleted"});
  // The time scale is static state that outlives this test, so it has to be put back. The test
  // uses no fatal assertion, which would return before this line.
  Time::setTimeScale(1);
}

TEST_F(BuildingTest, TheResultRecordKeepsWhatEachSlotLaidThroughTheRepaint) {
  dressTheSite();
  EXPECT_FALSE(building->result().constructionEnded);
  EXPECT_TRUE(building->result().ranking.empty());
  finishLaidBy({1, 0, 0, 0});
  // Taken by reference, so the checks after the repaint read the live record and not a copy made
  // before it.
  const LevelResult& result = building->result();
  ASSERT_TRUE(result.constructionEnded);
  ASSERT_EQ(result.laid.size(), static_cast<std::size_t>(kSlots));
  for (int slot = 0; slot < kSlots; ++slot)
    EXPECT_EQ(result.laid[static_cast<std::size_t>(slot)].character.get(), characters[static_cast<std::size_t>(slot)]);
  EXPECT_EQ(result.ranking, building->ListFinalCompetitors);
  // The ranking is known at once, but the outcome stays Racing until the results are shown.
  EXPECT_EQ(result.outcome, LevelResult::Outcome::Racing);

  frames(4);  // the repaint, then the results
  EXPECT_EQ(result.outcome, LevelResult::Outcome::Won);
  // The repaint has overwritten all four colour codes with the winner's. Counting them now would
  // credit the player with 4, so the record has to keep the original 3, 1 and 0.
  EXPECT_EQ(building->ListBrickCodeColors, std::vector<std::string>(4, codeOf(0)));
  EXPECT_EQ(result.bricksLaidBy(characters[0]), 3);
  EXPECT_EQ(result.bricksLaidBy(characters[1]), 1);
  EXPECT_EQ(result.bricksLaidBy(characters[2]), 0);
  // A null character is a valid question and has laid nothing.
  EXPECT_EQ(result.bricksLaidBy(nullptr), 0);
}

TEST_F(BuildingTest, TheResultRecordTellsALostRace) {
  dressTheSite();
  finishLaidBy({2, 2, 0, 2});
  frames(4);
  EXPECT_EQ(building->result().ranking[0].get(), characters[2]);
  // The outcome is told from the player's side: slot 2 won with three bricks, so the race is Lost.
  EXPECT_EQ(building->result().outcome, LevelResult::Outcome::Lost);
}

TEST_F(BuildingTest, CompetitorWinPreparesTheCollapseAndTheHammerBringsItDown) {
  RecordingHaptics haptics;
  engine.provide<Haptics>(&haptics);
  dressTheSite();
  finishLaidBy({2, 2, 0, 2});
  frames(4);
  EXPECT_TRUE(characters[2]->getComponent<Competitors>()->Crown->activeSelf());
  EXPECT_FALSE(finished->activeSelf());
  EXPECT_FALSE(store->hasKey("Level")) << "a loss writes no progress";
  // A loss stores the building's colour too, in this case that of the competitor in slot 2.
  EXPECT_TRUE(approxEqual(store->getColor("DataBuildingColor0"), materialOf(2)->color));

  auto* box = site->getComponent<BoxCollider>();
  // The collider becomes a trigger of the full site size, which is what the thrown hammer enters
  // further down.
  EXPECT_TRUE(box->IsTrigger);
  EXPECT_TRUE(approxEqual(box->Size, Vec3(4, 3, 5)));
  for (std::size_t i = 0; i < building->ListBricks.size(); ++i) {
    GameObject* brick = building->ListBricks[i].get();
    auto* body = brick->getComponent<RigidBody>();
    // Four bricks: the first fifth plus one (brick 0) stands without a body.
    EXPECT_EQ(body != nullptr, i > 0) << i;
    if (body) {
      // The bodies are prepared but held kinematic, so the building stands until something
      // releases it.
      EXPECT_TRUE(body->isKinematic()) << i;
      EXPECT_FLOAT_EQ(body->mass(), 0.1f) << i;
    }
    // The scale has moved from the brick to the piece. The brick is now at scale 1, and the piece
    // keeps its world size of (0.5, 0.25, 0.5), so nothing changes on screen.
    EXPECT_TRUE(approxEqual(brick->transform().localScale(), Vec3(1))) << i;
    GameObject* piece = brick->child(0);
    ASSERT_NE(piece, nullptr) << i;
    EXPECT_NE(piece->getComponent<MeshHolder>(), nullptr) << "the piece is back as the first child";
    EXPECT_TRUE(approxEqual(piece->transform().lossyScale(), Vec3(0.5f, 0.25f, 0.5f))) << i;
    auto* hull = brick->getComponent<MeshCollider>();
    ASSERT_NE(hull, nullptr) << i;
    float top = 0;
    for (const Vec3& p : hull->points()) top = std::max(top, p.y);
    // The piece is 0.25 high around its centre, which puts the top of the hull at 0.125. A hull
    // made from the unscaled mesh would be too large.
    EXPECT_NEAR(top, 0.125f, 1e-4f) << "the hull is the piece as drawn";
  }

  // The thrown hammer enters the site's trigger.
  GameObject* thrown = scene->createObject("Hammer");
  // One unit above the site's origin, which places the hammer inside the enlarged trigger from the
  // start. The frames that follow let physics report the entry.
  thrown->transform().setPosition(site->transform().position() + Vec3(0, 1, 0));
  thrown->addComponent<Hammer>();
  thrown->addComponent<RigidBody>();
  thrown->addComponent<BoxCollider>()->setSize(Vec3(0.2f));
  frames(3);
  // Starts at 1 because brick 0 was left without a body and keeps standing.
  for (std::size_t i = 1; i < building->ListBricks.size(); ++i)
    EXPECT_FALSE(building->ListBricks[i]->getComponent<RigidBody>()->isKinematic()) << i;
  EXPECT_EQ(haptics.calls, (std::vector<std::string>{"failure!", "medium!"})) << "the loss, then the fall";
  EXPECT_TRUE(scene->findWithTag("MainCamera")->getComponent<MainCamera>()->ActiveShake);
}

TEST_F(BuildingTest, ReleaseBeforeAnyPreparationOnlyBuzzesAndShakes) {
  RecordingHaptics haptics;
  engine.provide<Haptics>(&haptics);
  // No collapse was prepared, so no brick has a body. The release must cope with that and must not
  // add any.
  building->UnKinematicBricks();
  for (const Ref<GameObject>& brick : building->ListBricks) EXPECT_EQ(brick->getComponent<RigidBody>(), nullptr);
  EXPECT_EQ(haptics.calls, std::vector<std::string>{"medium!"});
  EXPECT_TRUE(scene->findWithTag("MainCamera")->getComponent<MainCamera>()->ActiveShake);
}

TEST_F(BuildingTest, BonusCoinsBurstOutThenFlyIntoTheWinner) {
  auto coin = std::make_shared<Template>();
  // The coin template is made in code. Its holder scene owns the coin object and is set inert, and
  // the template keeps that scene for as long as the building refers to it.
  coin->holder = std::make_unique<Scene>("Coin");
  coin->holder->setInert(true);
  coin->root = coin->holder->createObject("Coin");
  coin->root->addComponent<RigidBody>()->Mass = 0.2f;
  coin->root->addComponent<BoxCollider>();
  building->Coins = Asset<Template>(coin, "");
  building->Bonus = Building::ContainsBonus::Yes;
  GameObject* point = scene->createObject("Point_Coins", site);
  point->transform().setLocalPosition(Vec3(0, 1, 0));
  building->Point_Coins = point;
  // On its result point the winner stands still (no ground here to stand on).
  characters[0]->getComponent<RigidBody>()->setKinematic(true);

  finishLaidBy({0, 0, 0, 0});
  // The number of frames before the burst is not part of the test, so it waits for the coins but
  // gives up after five.
  for (int i = 0; i < 5 && building->ListBonusCoins.empty(); ++i) frames(1);
  ASSERT_EQ(building->ListBonusCoins.size(), 50u);
  const Vec3 from = point->transform().position();
  for (const Ref<GameObject>& c : building->ListBonusCoins) {
    const Vec3 at = c->transform().position();
    // The coins are spread up to 3 units along x from the point, which is at world (10, 1, 10),
    // and all begin at its height.
    EXPECT_LE(std::abs(at.x - from.x), 3.0f);
    EXPECT_FLOAT_EQ(at.y, from.y);
  }
  frames(1);
  EXPECT_GT(building->ListBonusCoins[0]->getComponent<RigidBody>()->velocity().y, 1.0f) << "pushed out of the site";

  // Just over two seconds after the burst, the coins switch from physics to following. Their
  // bodies and colliders are removed, so neither gravity nor contact can disturb the flight.
  runPhysicsSeconds(2.05);
  EXPECT_TRUE(building->CoinsFollowPlayer);
  for (const Ref<GameObject>& c : building->ListBonusCoins) {
    EXPECT_EQ(c->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(c->getComponent<BoxCollider>(), nullptr);
  }
  // The coins head for a spot 2 units above the winner's origin. It can be worked out once, since
  // the kinematic winner does not move.
  const Vec3 target = characters[0]->transform().position() + Vec3(0, 2, 0);
  // At most ten seconds of frames, so coins that never arrive fail the next check and do not hang
  // the test.
  for (int i = 0; i < 600 && building->CoinsFollowPlayer; ++i) frames(1);
  EXPECT_FALSE(building->CoinsFollowPlayer) << "every coin reached the winner";
  for (const Ref<GameObject>& c : building->ListBonusCoins) {
    EXPECT_FALSE(c->activeSelf());
    // A coin counts as arrived within 0.1 of the target and is then hidden. The extra 1e-4 allows
    // for rounding.
    EXPECT_LE(glm::distance(c->transform().position(), target), 0.1f + 1e-4f);
    EXPECT_LT(c->transform().localScale().x, 1.0f) << "shrunk on the way";
  }
}

}  // namespace
}  // namespace sw
