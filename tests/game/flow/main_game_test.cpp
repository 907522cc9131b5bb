/*
 * Drives the level controller through a small world built from JSON strings, then checks what it
 * assembles, how it gives feedback and how a level ends. The first fixture writes templates and
 * materials as files; its load() puts a generated scene into the engine and leaves the controller
 * in game_. Preferences written to store_ before load() choose the level that is assembled, while
 * those written afterwards change only what later operations read. A second fixture tests feedback
 * on a controller with no configuration. A third extends the first with a list of worlds and a
 * recording scene factory, so a test can run frames and see which scene was asked for.
 */
#include "flow/main_game.h"

#include <SDL_mixer.h>

#include <functional>
#include <limits>
#include <set>

#include "another_user.h"
#include "approx.h"
#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/level_check.h"
#include "flow_fixture.h"
#include "game_base/progress.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/mesh_renderer.h"
#include "player/character.h"
#include "recording_services.h"
#include "resources/stone.h"
#include "source_assets.h"

namespace sw::test {
namespace {

// Shared by stone groups, start points and materials. The colour list in sceneText is written out
// with five entries, so it has to change together with this number. Tests with three characters
// leave groups 3 and 4 as the surplus.
constexpr int kGroups = 5;

// A world of two levels: a site template turned 30 degrees, a player and rival templates (turned,
// so an unrotated copy shows), five stone groups per level root, each with one rendered stone
// and one plain child, and after them the level's marker, turned 90 degrees.
class MainGameTest : public FlowFixture {
protected:
  MainGameTest() {
    // The three result points have different turns, so a character placed on the wrong one shows.
    // Two tower points are enough for two rivals, because the player in slot 0 takes none.
    files_.write("templates/Site.json", R"({"name": "Site", "tag": "Building", "rotation": [0, 30, 0],
      "components": [{"type": "Building", "ListBricks": ["/Site/T0"], "Point_Tower": ["/Site/T0", "/Site/T1"],
                      "Point_Result": ["/Site/R0", "/Site/R1", "/Site/R2"], "Flag": ["/Site/Flag"]}],
      "children": [{"name": "T0", "position": [1, 0, 0]}, {"name": "T1", "position": [2, 0, 0]},
                   {"name": "Flag", "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer"}]},
                   {"name": "R0", "position": [0, 0, 3], "rotation": [0, 45, 0]},
                   {"name": "R1", "position": [1, 0, 3], "rotation": [0, 90, 0]},
                   {"name": "R2", "position": [2, 0, 3], "rotation": [0, 135, 0]}]})");
    files_.write("templates/Player.json", R"({"name": "Player", "layer": 9, "rotation": [0, 70, 0],
      "components": [{"type": "Character"}, {"type": "PlayerController"}]})");
    // Speed 4.5 and priority 40 are the base values that the competitor tests compare against;
    // changing them here breaks those expectations.
    files_.write("templates/Rival.json", R"({"name": "Rival", "layer": 10, "rotation": [0, 70, 0],
      "components": [{"type": "NavAgent", "Speed": 4.5, "AvoidancePriority": 40}, {"type": "Competitors", "ListBrick": ["/Rival/Brick"]},
                     {"type": "Animator", "Controller": "animation/Rival.json"}],
      "children": [{"name": "Brick"}]})");
    files_.write("animation/Rival.json", R"({"name": "Rival", "parameters": [], "defaultState": "Idle",
      "transitions": [], "states": [{"name": "Idle", "clip": "animation/Events.json"}]})");
    files_.write("animation/Events.json", R"({"name": "Events", "length": 2, "loop": false, "tracks": [], "events": [
      {"time": 0.5, "operation": "CrackingStone"}, {"time": 0.8, "operation": "ResetAfterCraft"},
      {"time": 1.0, "operation": "GettingUP"}, {"time": 1.5, "operation": "AfterDrunk"}]})");
    // These start white, and no palette colour is white, so a material that was never painted is
    // noticed.
    for (int i = 0; i < kGroups; ++i)
      files_.write("materials/M" + std::to_string(i) + ".json", R"({"color": [1, 1, 1, 1]})");
    // Every stone starts with this material, which is outside the palette, so a stone that kept
    // its own is told apart from one that was given a palette material.
    files_.write("materials/Grey.json", R"({"color": [0.5, 0.5, 0.5, 1]})");
  }

  // record: more fields of the world's LevelSystem record, each followed by a comma.
  void load(int competitors, const std::string& record = "") {
    // Each call starts from an empty scene, but the preferences in store_ carry over from the call
    // before. Object pointers taken earlier belong to the replaced scene.
    engine_.setScene(std::make_unique<Scene>("World1"));
    loadSceneText(scene(), assets_, sceneText(competitors, record), "scenes/World1.json", refuseUnplayableWorld);
    // Reached only when the scene was accepted: if loading throws, game_ keeps its former value.
    game_ = scene().findWithTag(vocab::tag::MainGame)->getComponent<MainGame>();
  }

  // Builds a JSON array of numbered strings: prefix "/Points/P" with count 2 gives ["/Points/P0",
  // "/Points/P1"]. The comma is put before each entry except the first, so a count of 0 gives a
  // valid empty array.
  static std::string list(const std::string& prefix, int count, const std::string& suffix = "") {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", \"" : "\"") + prefix + std::to_string(i) + suffix + "\"";
    return out + "]";
  }

  // Returns the groups separated by commas but without the enclosing brackets, so that sceneText
  // can append the marker to the same list of children. Stones and plain children start inactive,
  // which makes it visible which of them the assembly switches on.
  static std::string stoneGroups() {
    std::string out;
    for (int i = 0; i < kGroups; ++i)
      out += std::string(i ? "," : "") + R"({"name": "Group)" + std::to_string(i) + R"(", "tag": "Stone", "children": [
        {"name": "Stone", "active": false, "components": [
          {"type": "MeshRenderer", "Material": "materials/Grey.json"}, {"type": "Stone"}]},
        {"name": "Plain", "active": false}]})";
    return out;
  }

  static std::string sceneText(int competitors, const std::string& record) {
    std::string points;
    // Start points stand at x = 0, 2, 4, 6 and 8 and are turned 180 degrees, so a character that
    // copied the turn of its point would be caught.
    for (int i = 0; i < kGroups; ++i)
      points += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i * 2) + R"(, 0, -3], "rotation": [0, 180, 0]})";
    // Both levels get the same number of characters, so a test can switch level without changing
    // the count it expects.
    const std::string n = std::to_string(competitors);
    // The rows, the result panels and both level roots start inactive, so an active one was
    // switched on by the controller. Row2 has no "You" child, to cover a row without the mark. The
    // first Human template is the player and the other two are rivals. The record text is inserted
    // straight after the opening brace of the LevelSystem entry, which is why it has to end with a
    // comma.
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "MainCamera"}]},
      {"name": "Points", "children": [)" +
           points + R"(]},
      {"name": "Rows", "children": [
        {"name": "Row0", "active": false, "children": [{"name": "You", "active": false}]},
        {"name": "Row1", "active": false, "children": [{"name": "You", "active": false}]},
        {"name": "Row2", "active": false}]},
      {"name": "Menu"}, {"name": "WayPoint", "active": false},
      {"name": "Win", "active": false}, {"name": "Lose", "active": false}, {"name": "Results", "active": false},
      {"name": "Label", "components": [{"type": "UiLabel"}]},
      {"name": "Levels", "children": [
        {"name": "Level0", "active": false, "children": [)" +
           stoneGroups() +
           R"(, {"name": "Marker", "tag": "Point Building", "position": [5, 0, 5], "rotation": [0, 90, 0]}]},
        {"name": "Level1", "active": false, "children": [)" +
           stoneGroups() +
           R"(, {"name": "Marker", "tag": "Point Building", "position": [5, 0, 5], "rotation": [0, 90, 0]}]}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "AudioSourceComponent"}, {"type": "MainGame",
        "Human": ["templates/Player.json", "templates/Rival.json", "templates/Rival.json"],
        "ListResult": ["/Rows/Row0", "/Rows/Row1", "/Rows/Row2"],
        "Levels": ["/Levels/Level0", "/Levels/Level1"],
        "PanelMenu": "/Menu", "WayPoint": "/WayPoint",
        "PanelWin": "/Win", "PanelLose": "/Lose", "PanelResult": "/Results",
        "Point_Characters": )" +
           list("/Points/P", kGroups) + R"(,
        "Colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [0, 1, 1]],
        "Materials": )" +
           list("materials/M", kGroups, ".json") + R"(,
        "LevelProgress": "/Label",
        "LevelSystem": [{)" +
           record + R"("ListBuilding": ["templates/Site.json", "templates/Site.json"],
                         "NumberOfCompetitors": [)" +
           n + ", " + n + R"(],
                         "TypeCharacter": ["Human", "Human"],
                         "IntelligentCompetitors": ["High", "High"]}]}]}]})";
  }

  // Also used for the root that is switched off, so the lookup has to find inactive objects.
  GameObject* levelRoot(int l) { return scene().find("/Levels/Level" + std::to_string(l)); }

  // Null until the first successful load().
  MainGame* game_ = nullptr;
};

// The fixture's level has three character templates, five start points and materials, and three
// result points on its site. A scene whose level the data cannot assemble is refused as it is
// read, before anything in it is created or written.
TEST_F(MainGameTest, ALevelTheDataCannotAssembleIsRefusedNamingTheField) {
  struct Case {
    int characters;
    const char* message;
  };
  // Four is within the five start points but exceeds the three Human templates, so the template
  // list is the limit that trips. Zero tests the other end, where not even the player would exist.
  for (const Case c : {Case{4, "/Game: LevelSystem[0].NumberOfCompetitors[0] is 4, but Human has 3 entries"},
                       Case{0, "/Game: LevelSystem[0].NumberOfCompetitors[0] is 0, but the player needs at least 1"}}) {
    store_.setInt(vocab::pref::Level, 5);  // past the world's last: a scene that plays would start it over
    try {
      load(c.characters);
      // A non-fatal failure, so the second case still runs after the first one fails.
      ADD_FAILURE() << c.characters << " characters were assembled";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("scenes/World1.json: ") + c.message), std::string::npos)
          << e.what();
    }
    // The stored level is still past the end, which shows that the refusal comes before any
    // correction of the progress.
    EXPECT_EQ(store_.getInt(vocab::pref::Level), 5) << c.characters;
    EXPECT_TRUE(scene().objects().empty()) << c.characters;
  }
}

TEST_F(MainGameTest, ThreeCharactersKeepTheFirstThreeGroupsInARandomOrder) {
  std::set<std::vector<std::size_t>> orders;
  // Fixed seeds make the run repeatable. Three groups have six possible orders, and the twelve
  // seeds have to produce at least two of them.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    // The order is drawn while the scene loads, so the seed has to be set before load().
    Random::seed(seed);
    load(3);
    const std::vector<GameObject*> groups = levelRoot(0)->children();
    ASSERT_EQ(game_->AllStone.size(), 3u);
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < game_->AllStone.size(); ++k) {
      GameObject* group = game_->AllStone[k].get();
      // The search stops after the third child, so group 3 or 4 comes back as the end position and
      // fails. The offset is the original place of the group: groups kept as 2, 0, 1 are recorded
      // as exactly that order.
      const auto at = std::find(groups.begin(), groups.begin() + 3, group);
      ASSERT_NE(at, groups.begin() + 3) << "group " << k << " is not one of the first three";
      order.push_back(static_cast<std::size_t>(at - groups.begin()));
      EXPECT_TRUE(group->activeSelf());
      // Colour and material follow the slot k after the reordering, not the original place of the
      // group. If group 2 lands in slot 0, it takes Colors[0] and Materials[0].
      const std::shared_ptr<Material>& material = game_->Materials[k].shared();
      // The colour code replaces the name of the group, and the stone below carries the same code,
      // so the two can be compared as text.
      EXPECT_EQ(group->name(), colorCode(game_->Colors[k]));
      GameObject* stone = group->child(0);
      EXPECT_TRUE(stone->activeSelf());
      EXPECT_EQ(stone->getComponent<MeshRenderer>()->sharedMaterial(), material);
      EXPECT_EQ(stone->getComponent<Stone>()->CodeColor, group->name());
      EXPECT_FALSE(group->child(1)->activeSelf()) << "a child without a renderer is left as it was";
    }
    // Three distinct indices prove that no group was taken twice.
    EXPECT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), 3u);
    orders.insert(order);
    // A surplus group keeps its original name as well as staying inactive, so it was never given a
    // colour.
    for (std::size_t i = 3; i < static_cast<std::size_t>(kGroups); ++i) {
      EXPECT_FALSE(groups[i]->activeSelf());
      EXPECT_EQ(groups[i]->name(), "Group" + std::to_string(i));
      EXPECT_FALSE(groups[i]->child(0)->activeSelf());
    }
  }
  EXPECT_GT(orders.size(), 1u) << "the kept groups were never reordered";
}

TEST_F(MainGameTest, PaletteIsPaintedAndOnlyTheCurrentLevelRootShown) {
  // Level 1 rather than 0, so that showing the first root by default would fail.
  store_.setInt(vocab::pref::Level, 1);
  load(3);
  EXPECT_FALSE(levelRoot(0)->activeSelf());
  EXPECT_TRUE(levelRoot(1)->activeSelf());
  for (std::size_t i = 0; i < game_->Materials.size(); ++i)
    EXPECT_THAT(game_->Materials[i]->color, ApproxEq(game_->Colors[i])) << i;
  // The kept groups come from the shown level, although both roots hold groups with the same
  // names.
  EXPECT_EQ(game_->AllStone[0]->parent(), levelRoot(1));
}

TEST_F(MainGameTest, SiteKeepsItsTemplateTurnAndCharactersStartUnturnedInSlotOrder) {
  load(3);
  GameObject* site = game_->DefaultBuilding.get();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(game_->Point_Building.get(), scene().find("/Levels/Level0/Marker"));
  // The position comes from the marker and the turn from the template: the marker is turned 90
  // degrees and the template 30, and 30 is expected.
  EXPECT_THAT(site->transform().position(), ApproxEq(Vec3(5, 0, 5)));
  EXPECT_THAT(site->transform().eulerAngles(), ApproxEq(Vec3(0, 30, 0)));

  ASSERT_EQ(game_->ListCompetitors.size(), 3u);
  Building* building = site->getComponent<Building>();
  for (std::size_t s = 0; s < 3; ++s) {
    GameObject* character = game_->ListCompetitors[s].get();
    EXPECT_THAT(character->transform().position(), ApproxEq(game_->Point_Characters[s]->transform().position())) << s;
    // Neither the 70 degrees of the template nor the 180 of the start point may carry over.
    EXPECT_THAT(character->transform().eulerAngles(), ApproxEq(Vec3(0))) << s;
    // The building holds the characters in the same slot order as the controller, with the player
    // first.
    EXPECT_EQ(building->OriginalCompetitors[s].get(), character) << s;
  }
  GameObject* player = game_->ListCompetitors[0].get();
  EXPECT_NE(player->getComponent<Character>(), nullptr);
  EXPECT_EQ(game_->DefaultCharacter.get(), player);
  EXPECT_EQ(game_->MainCamera->getComponent<MainCamera>()->Character.get(), player);
  EXPECT_EQ(player->getComponent<Character>()->Building.get(), site);
}

TEST_F(MainGameTest, CompetitorsGetSkillTowerPointAndPriorityRaisedBySlot) {
  load(3);
  Building* building = game_->DefaultBuilding->getComponent<Building>();
  // Slot 0 is the player, which has no Competitors component, so the rivals begin at 1.
  for (std::size_t s = 1; s < 3; ++s) {
    GameObject* rival = game_->ListCompetitors[s].get();
    auto* competitor = rival->getComponent<Competitors>();
    ASSERT_NE(competitor, nullptr) << s;
    // The slot is added to the 40 of the template: slot 1 gets 41 and slot 2 gets 42, so the two
    // rivals never share a priority.
    EXPECT_EQ(rival->getComponent<NavAgent>()->avoidancePriority(), 40 + static_cast<int>(s));
    EXPECT_EQ(competitor->Intelligent, Intelligents::High);
    // Tower points are counted from the first rival, so slot 1 takes T0 and slot 2 takes T1.
    EXPECT_EQ(competitor->Point_Tower.get(), building->Point_Tower[s - 1].get());
    EXPECT_EQ(competitor->Building.get(), game_->DefaultBuilding.get());
  }
}

// A level runs its competitors at its own speed; one the list does not reach, or a world without
// the list, keeps the template's.
TEST_F(MainGameTest, CompetitorsRunAtTheLevelsSpeedOrTheirTemplates) {
  struct Case {
    const char* record;
    int level;
    float speed;
  };
  // The list is indexed by level: [6.5, 3] gives 3 on level 1, while [6.5] has no entry there and
  // falls back to 4.5.
  for (const Case c : {Case{R"("CompetitorSpeed": [6.5, 3],)", 0, 6.5f}, Case{R"("CompetitorSpeed": [6.5, 3],)", 1, 3},
                       Case{R"("CompetitorSpeed": [6.5],)", 1, 4.5f}, Case{"", 0, 4.5f}}) {
    store_.setInt(vocab::pref::Level, c.level);
    load(3, c.record);
    // The player is left out because its template has no NavAgent.
    for (std::size_t s = 1; s < 3; ++s)
      EXPECT_FLOAT_EQ(game_->ListCompetitors[s]->getComponent<NavAgent>()->Speed, c.speed)
          << c.record << " level " << c.level << " slot " << s;
  }
}

TEST_F(MainGameTest, LaterLevelRestoresEarlierSitesAndStartsOnThePreviousResultPoints) {
  store_.setInt(vocab::pref::Level, 1);
  // The key is the prefix followed by the index of the finished level, here "0".
  store_.setVector(vocab::pref::DataBuildingPosition + std::string("0"), Vec3(10, 0, -4));
  load(3);
  std::vector<GameObject*> sites;
  // The restored site is recognised by its Building component, so it has to be collected before a
  // frame runs; the component is gone after the first one.
  for (GameObject* o : scene().objects())
    if (o->getComponent<Building>() && o != game_->DefaultBuilding.get()) sites.push_back(o);
  ASSERT_EQ(sites.size(), 1u);
  GameObject* city = sites[0];
  EXPECT_THAT(city->transform().position(), ApproxEq(Vec3(10, 0, -4)));
  // The preferences set here hold only a position, so the 30 degrees come from the template.
  EXPECT_THAT(city->transform().eulerAngles(), ApproxEq(Vec3(0, 30, 0)));
  const auto& points = city->getComponent<Building>()->Point_Result;
  for (std::size_t i = 0; i < 3; ++i) {
    const Transform& character = game_->ListCompetitors[i]->transform();
    EXPECT_THAT(character.position(), ApproxEq(points[i]->transform().position())) << i;
    // Positions are compared in the world but turns locally. R0 is turned 45 degrees inside a site
    // turned 30, so the first character is expected at 45, not at the combined 75.
    EXPECT_THAT(character.localEulerAngles(), ApproxEq(points[i]->transform().localEulerAngles())) << i;
  }
}

TEST_F(MainGameTest, RestoredSiteIsAnInertCityBuildingInTheRecordedColour) {
  store_.setInt(vocab::pref::Level, 1);
  // Blue equals Colors[2], which is why the flag is expected to carry Materials[2].
  store_.setColor(vocab::pref::DataBuildingColor + std::string("0"), Color(0, 0, 1, 1));
  load(3);
  GameObject* city = nullptr;
  for (GameObject* o : scene().objects())
    if (o->getComponent<Building>() && o != game_->DefaultBuilding.get()) city = o;
  ASSERT_NE(city, nullptr);
  // The template is tagged as a building. With two objects under that tag, a search for the
  // current site could return the old one.
  EXPECT_EQ(city->tag(), "Untagged");
  EXPECT_EQ(city->layer(), 0);
  EXPECT_EQ(city->find("Flag")->getComponent<MeshRenderer>()->sharedMaterial(), game_->Materials[2].shared());
  EXPECT_EQ(scene().findWithTag(vocab::tag::Building), game_->DefaultBuilding.get()) << "only the site is the site";
  // The component is still present right after load() and disappears with the next frame.
  engine_.frame(1.0 / 60);
  EXPECT_EQ(city->getComponent<Building>(), nullptr);
}

TEST_F(MainGameTest, CityColourMatchingNoPaletteEntryLeavesTheFlagsWithoutMaterial) {
  store_.setInt(vocab::pref::Level, 1);
  load(3);  // no colour recorded: all components 0, no palette entry
  int cityFlags = 0;
  for (GameObject* o : scene().objects()) {
    // The current site has a flag of its own, which is told apart by its parent and skipped.
    if (o->name() != "Flag" || o->parent() == game_->DefaultBuilding.get()) continue;
    ++cityFlags;
    EXPECT_EQ(o->getComponent<MeshRenderer>()->sharedMaterial(), nullptr);
  }
  // Guards the loop above, which would also pass if it met no city flag at all.
  EXPECT_EQ(cityFlags, 1);
}

TEST_F(MainGameTest, FirstLevelRestoresNoCity) {
  load(3);
  int sites = 0;
  for (GameObject* o : scene().objects()) sites += o->getComponent<Building>() ? 1 : 0;
  // The current site has a Building component too, so one means that no city was added.
  EXPECT_EQ(sites, 1);
}

TEST_F(MainGameTest, CounterLabelAndHapticsStartUpDuringAssembly) {
  RecordingHaptics haptics;
  // Has to be provided before load(), because the haptics are initialised during the assembly.
  engine_.provide<Haptics>(&haptics);
  store_.setInt(vocab::pref::LevelProgress, 12);
  // A single character is the smallest level that is accepted: the player with no rivals.
  load(1);
  EXPECT_EQ(scene().find("/Label")->getComponent<UiLabel>()->Text, "Level 12");
  EXPECT_EQ(haptics.calls, std::vector<std::string>{"initialise"});
  EXPECT_EQ(game_->ListCompetitors.size(), 1u);
}

TEST_F(MainGameTest, MenuReleasesEveryCharacterAndSendsTheCounter) {
  RecordingPublisherAnalytics analytics;
  engine_.provide<PublisherAnalytics>(&analytics);
  store_.setInt(vocab::pref::LevelProgress, 4);
  store_.setInt(vocab::pref::Level, 1);  // the counter is sent, not the level index
  load(3);
  game_->ManageMenu();
  EXPECT_FALSE(game_->PanelMenu->activeSelf());
  EXPECT_TRUE(game_->WayPoint->activeSelf());
  // The player is released through Character and the rivals through Competitors, so both kinds are
  // checked.
  EXPECT_TRUE(game_->ListCompetitors[0]->getComponent<Character>()->Playing);
  EXPECT_TRUE(game_->ListCompetitors[1]->getComponent<Competitors>()->Playing);
  EXPECT_TRUE(game_->ListCompetitors[2]->getComponent<Competitors>()->Playing);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"levelStarted:4"});
}

// A controller without configuration: the feedback operations need none.
class MainGameFeedbackTest : public FlowFixture {
protected:
  // Adds the audio source before the controller, so that it is already there when the controller
  // starts. No frame is run here; the caller decides when the start happens.
  MainGame* bareGame() {
    GameObject* o = scene().createObject("Game");
    o->addComponent<AudioSourceComponent>();
    return o->addComponent<MainGame>();
  }
};

TEST_F(MainGameFeedbackTest, StartKeepsTheAudioSourceAndSendsGameplayStarted) {
  RecordingPublisherAnalytics analytics;
  engine_.provide<PublisherAnalytics>(&analytics);
  MainGame* game = bareGame();
  // Adding the component sends nothing; the event comes with the first frame.
  EXPECT_TRUE(analytics.events.empty());
  engine_.frame(1.0 / 60);
  EXPECT_EQ(game->AS.get(), game->gameObject().getComponent<AudioSourceComponent>());
  EXPECT_EQ(analytics.events, std::vector<std::string>{"gameplayStarted"});
}

TEST_F(MainGameFeedbackTest, HapticWordsAreExactAndCaseSensitive) {
  // Each pair is a word and the call it has to cause, with null for no call at all. A different
  // case, a trailing space or an empty word must not match.
  const std::pair<const char*, const char*> cases[] = {
      {"Light", "light!"}, {"Medium", "medium!"}, {"Heavy", "heavy!"}, {"Vibrate", "vibrate"}, {"Failure", "failure!"},
      {"light", nullptr},  {"LIGHT", nullptr},    {"Light ", nullptr}, {"", nullptr}};
  MainGame* game = bareGame();
  for (const auto& [word, call] : cases) {
    // A fresh recorder for each word, so calls from the word before cannot hide a missing one.
    RecordingHaptics haptics;
    engine_.provide<Haptics>(&haptics);
    game->ManageHaptic(word);
    EXPECT_EQ(haptics.calls, call ? std::vector<std::string>{call} : std::vector<std::string>{}) << '"' << word << '"';
  }
  // The last recorder went out of scope with the loop, so the engine's pointer to it has to be
  // cleared before the next call.
  engine_.provide<Haptics>(nullptr);
  game->ManageHaptic("Light");  // no service: nothing happens
}

TEST_F(MainGameFeedbackTest, TwoSoundEffectsOnOneSourceOverlap) {
  AudioSettings silent;
  silent.headless = true;
  AudioDevice device(silent);
  engine_.provide(&device);
  // Declared after the device and therefore destroyed before it.
  const SoundClip clip = SoundClip::load(device, std::string(SW_ASSET_DIR) + "/sounds/StoneCrack.wav");
  MainGame* game = bareGame();
  AudioSourceComponent* source = game->gameObject().getComponent<AudioSourceComponent>();
  game->ManageSoundEffect(source, &clip);
  game->ManageSoundEffect(source, &clip);
  EXPECT_TRUE(source->isPlaying());
  // With -1 the mixer counts the playing channels over all of them, so 2 means that the second
  // sound did not cut off the first.
  EXPECT_EQ(Mix_Playing(-1), 2);
  // A missing clip or a missing source is ignored, and the two sounds already playing go on.
  game->ManageSoundEffect(source, nullptr);
  game->ManageSoundEffect(nullptr, &clip);
  EXPECT_EQ(Mix_Playing(-1), 2);
  engine_.setScene(nullptr);  // sources end before the device
}

// The end of a level as the controller plays it, with scenes loaded by name through the engine.
class MainGameOutcomeTest : public MainGameTest {
protected:
  MainGameOutcomeTest() {
    // The position in this list is the world number in the preferences: 0 is World1 and 1 is
    // World2.
    engine_.setBuildScenes({"World1", "World2"});
    // Records each scene requested by name and answers with an empty one. load() sets its scene
    // directly, so it leaves no entry in loaded_.
    engine_.setSceneFactory([this](const std::string& name) {
      loaded_.push_back(name);
      return std::make_unique<Scene>(name);
    });
    engine_.provide<PublisherAnalytics>(&analytics_);
  }
  // Advances game time in steps of a sixtieth of a second; 0.9 seconds is 54 frames. The small
  // tolerance keeps a rounding error in the summed time from adding one frame too many.
  void runSeconds(double seconds) {
    const double until = Time::time() + seconds;
    while (Time::time() < until - 1e-9) engine_.frame(1.0 / 60);
  }
  // Called after load(), this changes what Win, Lose and SkipLevel find in the store without
  // touching the level already assembled.
  void setProgress(int world, int level, int counter) {
    store_.setInt(vocab::pref::World, world);
    store_.setInt(vocab::pref::Level, level);
    store_.setInt(vocab::pref::LevelProgress, counter);
  }

  RecordingPublisherAnalytics analytics_;
  std::vector<std::string> loaded_;
};

TEST_F(MainGameOutcomeTest, WinMovesOnCountsAndShowsItsPanelASecondLater) {
  struct Case {
    int world, level;
    int nextWorld, nextLevel;
  };
  // Two levels per world: the last of world 0 leads to world 1, the last of world 1 back.
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 1, 1, 0}, Case{1, 1, 0, 0}, Case{1, 0, 1, 1}}) {
    // Every case loads world 0, level 0, because this scene is World1 and a stored world of 1
    // would hand over instead of assembling. The progress under test is written only afterwards.
    setProgress(0, 0, 0);
    load(1);
    setProgress(c.world, c.level, 7);
    game_->Win();
    EXPECT_EQ(store_.getInt(vocab::pref::World), c.nextWorld) << c.world << "/" << c.level;
    EXPECT_EQ(store_.getInt(vocab::pref::Level), c.nextLevel) << c.world << "/" << c.level;
    EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 8);
  }
  EXPECT_EQ(analytics_.events.back(), "levelCompleted");
  RecordingHaptics haptics;
  engine_.provide<Haptics>(&haptics);
  // The last case left world 1, level 1. Going back to level 0 makes the next win end on level 1
  // of the same world, which is why World2 is the scene expected at the end.
  store_.setInt(vocab::pref::Level, 0);
  game_->Win();
  EXPECT_EQ(haptics.calls, std::vector<std::string>{"heavy!"});
  engine_.provide<Haptics>(nullptr);
  EXPECT_FALSE(game_->PanelWin->activeSelf());
  // 0.9 and then 1.05 seconds in total lie on either side of the one-second delay.
  runSeconds(0.9);
  EXPECT_FALSE(game_->PanelWin->activeSelf());
  runSeconds(0.15);
  EXPECT_TRUE(game_->PanelWin->activeSelf());
  // The label was filled at load() with the counter 0; the wins since then have raised only the
  // stored number.
  EXPECT_EQ(scene().find("/Label")->getComponent<UiLabel>()->Text, "Level 0") << "the label keeps its number";

  game_->NextLevel();
  engine_.frame(1.0 / 60);
  EXPECT_EQ(loaded_, std::vector<std::string>{"World2"}) << "the world the last win moved on to";
}

TEST_F(MainGameOutcomeTest, ACounterTheGameNeverWroteReadsAsZeroAndNeverWraps) {
  store_.setInt(vocab::pref::LevelProgress, -3);
  load(1);
  EXPECT_EQ(scene().find("/Label")->getComponent<UiLabel>()->Text, "Level 0");
  game_->Win();
  // The negative counter is taken as 0 before the win is added, giving 1 rather than -2.
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 1);
  // The first win moved on to level 1. Going back keeps the second win inside the same world, so
  // only the counter is at its limit.
  store_.setInt(vocab::pref::Level, 0);
  store_.setInt(vocab::pref::LevelProgress, std::numeric_limits<int>::max());
  game_->Win();
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), std::numeric_limits<int>::max());
}

TEST_F(MainGameOutcomeTest, LossWritesNoProgressAndShowsItsPanelThreeSecondsLater) {
  load(1);
  // Values that differ from those at load(), so a loss that wrote or reset progress would be seen.
  setProgress(0, 1, 3);
  RecordingHaptics haptics;
  engine_.provide<Haptics>(&haptics);
  game_->Lose();
  EXPECT_EQ(analytics_.events.back(), "levelFailed");
  EXPECT_EQ(haptics.calls, std::vector<std::string>{"failure!"});
  engine_.provide<Haptics>(nullptr);
  // 2.9 and then 3.05 seconds lie on either side of the three-second delay.
  runSeconds(2.9);
  EXPECT_FALSE(game_->PanelLose->activeSelf());
  runSeconds(0.15);
  EXPECT_TRUE(game_->PanelLose->activeSelf());
  EXPECT_EQ(store_.getInt(vocab::pref::Level), 1);
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 3);

  game_->TryAgain();
  engine_.frame(1.0 / 60);
  EXPECT_EQ(loaded_, std::vector<std::string>{"World1"}) << "the same scene again";
}

TEST_F(MainGameOutcomeTest, SkipMovesOnOnceWithoutCountingEvenWhenPressedTwice) {
  load(1);
  // The last level of the last world, so one skip wraps to world 0, level 0. A second skip that
  // counted would end on level 1.
  setProgress(1, 1, 5);
  game_->SkipLevel();
  game_->SkipLevel();
  // Even a different button after the skip adds no second load: loaded_ holds a single entry after
  // the frame.
  game_->TryAgain();
  EXPECT_EQ(store_.getInt(vocab::pref::World), 0);
  EXPECT_EQ(store_.getInt(vocab::pref::Level), 0);
  EXPECT_EQ(store_.getInt(vocab::pref::LevelProgress), 5);
  engine_.frame(1.0 / 60);
  EXPECT_EQ(loaded_, std::vector<std::string>{"World1"});
}

TEST_F(MainGameOutcomeTest, ResultRowsShowThePanelAndOnlyCharacters) {
  load(3);
  // The second argument is the row to fill. The row is also handed to the character, the
  // Competitors component for a rival and Character for the player.
  game_->ManageListResult(game_->ListCompetitors[2].get(), 0);
  EXPECT_TRUE(game_->PanelResult->activeSelf());
  EXPECT_TRUE(game_->ListResult[0]->activeSelf());
  EXPECT_EQ(game_->ListCompetitors[2]->getComponent<Competitors>()->TextBrickCollected.get(),
            game_->ListResult[0].get());
  game_->ManageListResult(game_->ListCompetitors[0].get(), 1);
  EXPECT_EQ(game_->ListCompetitors[0]->getComponent<Character>()->TextBrickCollected.get(), game_->ListResult[1].get());
  // The templates use layer 9 for the player and 10 for rivals. On layer 0 the object is refused
  // although it still has its Competitors component.
  game_->ListCompetitors[1]->setLayer(0);
  game_->ManageListResult(game_->ListCompetitors[1].get(), 2);
  EXPECT_FALSE(game_->ListResult[2]->activeSelf()) << "no row for an object on another layer";
}

TEST_F(MainGameOutcomeTest, OnlyThePlayersResultRowIsMarkedAsTheirs) {
  load(3);
  GameObject* firstMark = game_->ListResult[0]->find("You");
  firstMark->setActive(true);  // as a ranking shown before left it
  game_->ManageListResult(game_->ListCompetitors[1].get(), 0);
  // The player gets row 1 rather than row 0, so marking the first row regardless of who is in it
  // would fail.
  game_->ManageListResult(game_->ListCompetitors[0].get(), 1);
  game_->ManageListResult(game_->ListCompetitors[2].get(), 2);  // a row without the mark
  EXPECT_FALSE(firstMark->activeSelf());
  EXPECT_TRUE(game_->ListResult[1]->find("You")->activeSelf());
}

TEST_F(MainGameOutcomeTest, StoredProgressNotWrittenByTheGameStartsAnExistingLevel) {
  struct Case {
    const char* what;
    std::function<void(PreferenceStore&)> write;
  };
  const Case cases[] = {
      {"a level past the world's last", [](PreferenceStore& s) { s.setInt("Level", 7); }},
      {"a negative level", [](PreferenceStore& s) { s.setInt("Level", -2); }},
      {"text for the level", [](PreferenceStore& s) { s.setString("Level", "2"); }},
      {"a world that does not exist", [](PreferenceStore& s) { s.setInt("World", 5); }},
      {"text for the world", [](PreferenceStore& s) { s.setString("World", "World2"); }},
  };
  for (const Case& c : cases) {
    // Both values are restored first, so each case has exactly one bad entry and nothing left over
    // from the one before.
    store_.setInt("World", 0);
    store_.setInt("Level", 0);
    c.write(store_);
    load(3);
    EXPECT_NE(game_->DefaultBuilding.get(), nullptr) << c.what;
    EXPECT_EQ(game_->ListCompetitors.size(), 3u) << c.what;
    EXPECT_TRUE(levelRoot(0)->activeSelf()) << c.what;
    // The indices read afterwards also have to be 0, so code that asks for them later agrees with
    // the level shown.
    EXPECT_EQ(worldIndex(), 0) << c.what;
    EXPECT_EQ(levelIndex(), 0) << c.what;
  }
  EXPECT_TRUE(loaded_.empty());
}

// A store that cannot be written starts the world over in the session's copy, and the file keeps
// what it held.
TEST_F(MainGameOutcomeTest, ProgressPastTheWorldInAStoreThatCannotBeWrittenStartsTheWorldOverInMemory) {
  const std::string path = (std::filesystem::path(files_.root()) / "kept.sqlite").string();
  // The temporary store is closed at the end of this statement, so the file already holds 9 when
  // it is opened again below.
  PreferenceStore(path).setInt(vocab::pref::Level, 9);
  // The result tells which part failed: 1 for the state of the store, 2 for the assembled level, 0
  // for success.
  const int code = asAnotherUser([&] {
    PreferenceStore kept(path);
    engine_.provide(&kept);
    load(3);
    if (!kept.isReadOnly() || kept.getInt(vocab::pref::Level) != 0) return 1;
    if (!game_->DefaultBuilding || game_->ListCompetitors.size() != 3 || !levelRoot(0)->activeSelf()) return 2;
    // The scene is dropped while kept still exists, because the engine was given a pointer to it.
    engine_.setScene(nullptr);
    return 0;
  });
  EXPECT_EQ(code, 0);
  // Opened afresh from the file, so this reads what was stored there and not the session's copy.
  EXPECT_EQ(PreferenceStore(path).getInt(vocab::pref::Level), 9);
}

// Writes the stored level when it is created, as another copy of the game could at any moment.
class ProgressMover : public Component {
public:
  // There are no fields to fill from a template.
  static void reflect(Reflect<ProgressMover>&) {}

protected:
  // Runs as soon as a site is created from its template, which is in the middle of the assembly.
  void onCreate() override { preferences().setInt(vocab::pref::Level, 0); }
};

// The level is the one the progress named when the assembly began, in every step of it.
TEST_F(MainGameOutcomeTest, ProgressWrittenDuringTheAssemblyDoesNotMoveTheLevel) {
  // The type has to be registered before a template that names it is loaded.
  TypeRegistry::instance().add<ProgressMover>("ProgressMover");
  // Replaces the fixture's site with one that also carries the mover. It has neither a turn nor a
  // flag, as neither is checked here.
  files_.write("templates/Site.json", R"({"name": "Site", "tag": "Building",
      "components": [{"type": "Building", "ListBricks": ["/Site/T0"], "Point_Tower": ["/Site/T0", "/Site/T1"],
                      "Point_Result": ["/Site/R0", "/Site/R1", "/Site/R2"]}, {"type": "ProgressMover"}],
      "children": [{"name": "T0"}, {"name": "T1"}, {"name": "R0"}, {"name": "R1"}, {"name": "R2"}]})");
  store_.setInt(vocab::pref::Level, 1);
  load(3);
  EXPECT_EQ(store_.getInt(vocab::pref::Level), 0) << "the mover ran";
  // A step that read the store again after the first site was created would find level 0 and show
  // the wrong root.
  EXPECT_TRUE(levelRoot(1)->activeSelf());
  EXPECT_EQ(game_->currentLevelIndex(), 1);
  int buildings = 0;
  for (GameObject* o : scene().objects()) buildings += o->getComponent<Building>() ? 1 : 0;
  EXPECT_EQ(buildings, 2) << "level 1's site and the city building of level 0";
}

TEST_F(MainGameOutcomeTest, MalformedCityRecordsRestoreAtTheOriginWithoutColour) {
  // The first text is cut off. The other two are complete JSON but hold coordinates far outside
  // the world, x = 3.4e38 and y = -1e6; they are refused as well.
  for (const char* position :
       {"{\"x\": 1, \"y\":", R"({"x": 3.4e38, "y": 0, "z": 0})", R"({"x": 0, "y": -1e6, "z": 0})"}) {
    // A city is restored only for a level before the current one, so level 1 is needed for record
    // 0 to be read.
    store_.setInt(vocab::pref::Level, 1);
    store_.setString("DataBuildingPosition0", position);
    // The red component is text instead of a number, so no palette entry matches and the flag gets
    // no material.
    store_.setString("DataBuildingColor0", "{\"r\": \"red\", \"g\": 0, \"b\": 0, \"a\": 1}");
    load(3);
    GameObject* city = nullptr;
    for (GameObject* o : scene().objects())
      if (o->getComponent<Building>() && o != game_->DefaultBuilding.get()) city = o;
    ASSERT_NE(city, nullptr);
    EXPECT_TRUE(approxEqual(city->transform().position(), Vec3(0))) << position;
    EXPECT_EQ(city->find("Flag")->getComponent<MeshRenderer>()->sharedMaterial(), nullptr);
  }
}

TEST_F(MainGameOutcomeTest, AWorldSceneOpenedForTheOtherWorldHandsOverToIt) {
  // The scene loaded here is World1, which is world 0, so a stored 1 points to the other scene.
  store_.setInt(vocab::pref::World, 1);
  load(3);
  EXPECT_EQ(game_->DefaultBuilding.get(), nullptr) << "nothing of world 1 is assembled here";
  engine_.frame(1.0 / 60);
  EXPECT_EQ(loaded_, std::vector<std::string>{"World2"});
  EXPECT_EQ(store_.getInt(vocab::pref::World), 1) << "the progress is kept";
}

TEST_F(MainGameOutcomeTest, QuittingWhitensThePalette) {
  load(3);
  engine_.quit();
  // The palette was painted during load() and contains no white, so white here can only come from
  // quitting.
  for (const Asset<Material>& material : game_->Materials) EXPECT_EQ(material->color, Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace sw::test
