#include "flow/main_game.h"

#include "approx.h"
#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/vocabulary.h"
#include "flow_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/mesh_renderer.h"
#include "player/character.h"
#include "recording_services.h"
#include "resources/stone.h"

#include <SDL_mixer.h>

#include <set>
#include "source_assets.h"

namespace sw::test {
namespace {

constexpr int kGroups = 5;

// A world of two levels: a site template turned 30 degrees, a player and rival templates (turned,
// so an unrotated copy shows), five stone groups per level root, each with one rendered stone
// and one plain child, and a marker turned 90 degrees.
class MainGameTest : public FlowFixture {
protected:
  MainGameTest() {
    files_.write("templates/Site.json", R"({"name": "Site", "tag": "Building", "rotation": [0, 30, 0],
      "components": [{"type": "Building", "Point_Tower": ["/Site/T0", "/Site/T1"],
                      "Point_Result": ["/Site/R0", "/Site/R1", "/Site/R2"], "Flag": ["/Site/Flag"]}],
      "children": [{"name": "T0", "position": [1, 0, 0]}, {"name": "T1", "position": [2, 0, 0]},
                   {"name": "Flag", "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer"}]},
                   {"name": "R0", "position": [0, 0, 3], "rotation": [0, 45, 0]},
                   {"name": "R1", "position": [1, 0, 3], "rotation": [0, 90, 0]},
                   {"name": "R2", "position": [2, 0, 3], "rotation": [0, 135, 0]}]})");
    files_.write("templates/Player.json",
                 R"({"name": "Player", "layer": 9, "rotation": [0, 70, 0], "components": [{"type": "Character"}]})");
    files_.write("templates/Rival.json", R"({"name": "Rival", "layer": 10, "rotation": [0, 70, 0],
      "components": [{"type": "NavAgent", "AvoidancePriority": 40}, {"type": "Competitors"}]})");
    for (int i = 0; i < kGroups; ++i)
      files_.write("materials/M" + std::to_string(i) + ".json", R"({"color": [1, 1, 1, 1]})");
    files_.write("materials/Grey.json", R"({"color": [0.5, 0.5, 0.5, 1]})");
  }

  void load(int competitors) {
    engine_.setScene(std::make_unique<Scene>("World1"));
    loadSceneText(scene(), assets_, sceneText(competitors), "World1.json");
    game_ = scene().findWithTag(vocab::tag::MainGame)->getComponent<MainGame>();
  }

  static std::string list(const std::string& prefix, int count, const std::string& suffix = "") {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", \"" : "\"") + prefix + std::to_string(i) + suffix + "\"";
    return out + "]";
  }

  static std::string stoneGroups() {
    std::string out;
    for (int i = 0; i < kGroups; ++i)
      out += std::string(i ? "," : "") + R"({"name": "Group)" + std::to_string(i) + R"(", "tag": "Stone", "children": [
        {"name": "Stone", "active": false, "components": [
          {"type": "MeshRenderer", "Material": "materials/Grey.json"}, {"type": "Stone"}]},
        {"name": "Plain", "active": false}]})";
    return out;
  }

  static std::string sceneText(int competitors) {
    std::string points;
    for (int i = 0; i < kGroups; ++i)
      points += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i * 2) + R"(, 0, -3], "rotation": [0, 180, 0]})";
    const std::string n = std::to_string(competitors);
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "MainCamera"}]},
      {"name": "Marker", "tag": "Point Building", "position": [5, 0, 5], "rotation": [0, 90, 0]},
      {"name": "Points", "children": [)" + points + R"(]},
      {"name": "Rows", "children": [{"name": "Row0", "active": false}, {"name": "Row1", "active": false},
                                    {"name": "Row2", "active": false}]},
      {"name": "Menu"}, {"name": "WayPoint", "active": false},
      {"name": "Label", "components": [{"type": "UiLabel"}]},
      {"name": "Levels", "children": [
        {"name": "Level0", "active": false, "children": [)" + stoneGroups() + R"(]},
        {"name": "Level1", "active": false, "children": [)" + stoneGroups() + R"(]}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "AudioSourceComponent"}, {"type": "MainGame",
        "Human": ["templates/Player.json", "templates/Rival.json", "templates/Rival.json"],
        "ListResult": ["/Rows/Row0", "/Rows/Row1", "/Rows/Row2"],
        "Levels": ["/Levels/Level0", "/Levels/Level1"],
        "PanelMenu": "/Menu", "WayPoint": "/WayPoint",
        "Point_Characters": )" + list("/Points/P", kGroups) + R"(,
        "Colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [0, 1, 1]],
        "Materials": )" + list("materials/M", kGroups, ".json") + R"(,
        "LevelProgress": "/Label",
        "LevelSystem": [{"ListBuilding": ["templates/Site.json", "templates/Site.json"],
                         "NumberOfCompetitors": [)" + n + ", " + n + R"(],
                         "TypeCharacter": ["Human", "Human"],
                         "IntelligentCompetitors": ["High", "High"]}]}]}]})";
  }

  GameObject* levelRoot(int l) { return scene().find("/Levels/Level" + std::to_string(l)); }

  MainGame* game_ = nullptr;
};

TEST_F(MainGameTest, ThreeCharactersKeepTheFirstThreeGroupsInARandomOrder) {
  std::set<std::vector<std::size_t>> orders;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Random::seed(seed);
    load(3);
    const std::vector<GameObject*> groups = levelRoot(0)->children();
    ASSERT_EQ(game_->AllStone.size(), 3u);
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < game_->AllStone.size(); ++k) {
      GameObject* group = game_->AllStone[k].get();
      const auto at = std::find(groups.begin(), groups.begin() + 3, group);
      ASSERT_NE(at, groups.begin() + 3) << "group " << k << " is not one of the first three";
      order.push_back(static_cast<std::size_t>(at - groups.begin()));
      EXPECT_TRUE(group->activeSelf());
      const std::shared_ptr<Material>& material = game_->Materials[k].shared();
      EXPECT_EQ(group->name(), colorCode(game_->Colors[k]));
      GameObject* stone = group->child(0);
      EXPECT_TRUE(stone->activeSelf());
      EXPECT_EQ(stone->getComponent<MeshRenderer>()->sharedMaterial(), material);
      EXPECT_EQ(stone->getComponent<Stone>()->CodeColor, group->name());
      EXPECT_FALSE(group->child(1)->activeSelf()) << "a child without a renderer is left as it was";
    }
    EXPECT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), 3u);
    orders.insert(order);
    for (std::size_t i = 3; i < groups.size(); ++i) {
      EXPECT_FALSE(groups[i]->activeSelf());
      EXPECT_EQ(groups[i]->name(), "Group" + std::to_string(i));
      EXPECT_FALSE(groups[i]->child(0)->activeSelf());
    }
  }
  EXPECT_GT(orders.size(), 1u) << "the kept groups were never reordered";
}

TEST_F(MainGameTest, PaletteIsPaintedAndOnlyTheCurrentLevelRootShown) {
  store_.setInt(vocab::pref::Level, 1);
  load(3);
  EXPECT_FALSE(levelRoot(0)->activeSelf());
  EXPECT_TRUE(levelRoot(1)->activeSelf());
  for (std::size_t i = 0; i < game_->Materials.size(); ++i)
    EXPECT_THAT(game_->Materials[i]->color, ApproxEq(game_->Colors[i])) << i;
  EXPECT_EQ(game_->AllStone[0]->parent(), levelRoot(1));
}

TEST_F(MainGameTest, SiteKeepsItsTemplateTurnAndCharactersStartUnturnedInSlotOrder) {
  load(3);
  GameObject* site = game_->DefaultBuilding.get();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(game_->Point_Building.get(), scene().find("/Marker"));
  EXPECT_THAT(site->transform().position(), ApproxEq(Vec3(5, 0, 5)));
  EXPECT_THAT(site->transform().eulerAngles(), ApproxEq(Vec3(0, 30, 0)));

  ASSERT_EQ(game_->ListCompetitors.size(), 3u);
  Building* building = site->getComponent<Building>();
  for (std::size_t s = 0; s < 3; ++s) {
    GameObject* character = game_->ListCompetitors[s].get();
    EXPECT_THAT(character->transform().position(), ApproxEq(game_->Point_Characters[s]->transform().position())) << s;
    EXPECT_THAT(character->transform().eulerAngles(), ApproxEq(Vec3(0))) << s;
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
  for (std::size_t s = 1; s < 3; ++s) {
    GameObject* rival = game_->ListCompetitors[s].get();
    auto* competitor = rival->getComponent<Competitors>();
    ASSERT_NE(competitor, nullptr) << s;
    EXPECT_EQ(rival->getComponent<NavAgent>()->avoidancePriority(), 40 + static_cast<int>(s));
    EXPECT_EQ(competitor->Intelligent, Intelligents::High);
    EXPECT_EQ(competitor->Point_Tower.get(), building->Point_Tower[s - 1].get());
    EXPECT_EQ(competitor->Building.get(), game_->DefaultBuilding.get());
  }
}

TEST_F(MainGameTest, LaterLevelRestoresEarlierSitesAndStartsOnThePreviousResultPoints) {
  store_.setInt(vocab::pref::Level, 1);
  store_.setVector(vocab::pref::DataBuildingPosition + std::string("0"), Vec3(10, 0, -4));
  load(3);
  std::vector<GameObject*> sites;
  for (GameObject* o : scene().objects())
    if (o->getComponent<Building>() && o != game_->DefaultBuilding.get()) sites.push_back(o);
  ASSERT_EQ(sites.size(), 1u);
  GameObject* city = sites[0];
  EXPECT_THAT(city->transform().position(), ApproxEq(Vec3(10, 0, -4)));
  EXPECT_THAT(city->transform().eulerAngles(), ApproxEq(Vec3(0, 30, 0)));
  const auto& points = city->getComponent<Building>()->Point_Result;
  for (std::size_t i = 0; i < 3; ++i) {
    const Transform& character = game_->ListCompetitors[i]->transform();
    EXPECT_THAT(character.position(), ApproxEq(points[i]->transform().position())) << i;
    EXPECT_THAT(character.localEulerAngles(), ApproxEq(points[i]->transform().localEulerAngles())) << i;
  }
}

TEST_F(MainGameTest, RestoredSiteIsAnInertCityBuildingInTheRecordedColour) {
  store_.setInt(vocab::pref::Level, 1);
  store_.setColor(vocab::pref::DataBuildingColor + std::string("0"), Color(0, 0, 1, 1));
  load(3);
  GameObject* city = nullptr;
  for (GameObject* o : scene().objects())
    if (o->getComponent<Building>() && o != game_->DefaultBuilding.get()) city = o;
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->tag(), "Untagged");
  EXPECT_EQ(city->layer(), 0);
  EXPECT_EQ(city->find("Flag")->getComponent<MeshRenderer>()->sharedMaterial(), game_->Materials[2].shared());
  EXPECT_EQ(scene().findWithTag(vocab::tag::Building), game_->DefaultBuilding.get()) << "only the site is the site";
  engine_.frame(1.0 / 60);
  EXPECT_EQ(city->getComponent<Building>(), nullptr);
}

TEST_F(MainGameTest, CityColourMatchingNoPaletteEntryLeavesTheFlagsWithoutMaterial) {
  store_.setInt(vocab::pref::Level, 1);
  load(3);  // no colour recorded: all components 0, no palette entry
  int cityFlags = 0;
  for (GameObject* o : scene().objects()) {
    if (o->name() != "Flag" || o->parent() == game_->DefaultBuilding.get()) continue;
    ++cityFlags;
    EXPECT_EQ(o->getComponent<MeshRenderer>()->sharedMaterial(), nullptr);
  }
  EXPECT_EQ(cityFlags, 1);
}

TEST_F(MainGameTest, FirstLevelRestoresNoCity) {
  load(3);
  int sites = 0;
  for (GameObject* o : scene().objects()) sites += o->getComponent<Building>() ? 1 : 0;
  EXPECT_EQ(sites, 1);
}

TEST_F(MainGameTest, CounterLabelAndHapticsStartUpDuringAssembly) {
  RecordingHaptics haptics;
  engine_.provide<Haptics>(&haptics);
  store_.setInt(vocab::pref::LevelProgress, 12);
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
  EXPECT_TRUE(game_->ListCompetitors[0]->getComponent<Character>()->Playing);
  EXPECT_TRUE(game_->ListCompetitors[1]->getComponent<Competitors>()->Playing);
  EXPECT_TRUE(game_->ListCompetitors[2]->getComponent<Competitors>()->Playing);
  EXPECT_EQ(analytics.events, std::vector<std::string>{"levelStarted:4"});
}

// A controller without configuration: the feedback operations need none.
class MainGameFeedbackTest : public FlowFixture {
protected:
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
  EXPECT_TRUE(analytics.events.empty());
  engine_.frame(1.0 / 60);
  EXPECT_EQ(game->AS.get(), game->gameObject().getComponent<AudioSourceComponent>());
  EXPECT_EQ(analytics.events, std::vector<std::string>{"gameplayStarted"});
}

TEST_F(MainGameFeedbackTest, HapticWordsAreExactAndCaseSensitive) {
  const std::pair<const char*, const char*> cases[] = {
      {"Light", "light!"}, {"Medium", "medium!"}, {"Heavy", "heavy!"}, {"Vibrate", "vibrate"},
      {"Failure", "failure!"}, {"light", nullptr}, {"LIGHT", nullptr}, {"Light ", nullptr}, {"", nullptr}};
  MainGame* game = bareGame();
  for (const auto& [word, call] : cases) {
    RecordingHaptics haptics;
    engine_.provide<Haptics>(&haptics);
    game->ManageHaptic(word);
    EXPECT_EQ(haptics.calls, call ? std::vector<std::string>{call} : std::vector<std::string>{}) << '"' << word << '"';
  }
  engine_.provide<Haptics>(nullptr);
  game->ManageHaptic("Light");  // no service: nothing happens
}

TEST_F(MainGameFeedbackTest, TwoSoundEffectsOnOneSourceOverlap) {
  AudioSettings silent;
  silent.headless = true;
  AudioDevice device(silent);
  engine_.provide(&device);
  const SoundClip clip = SoundClip::load(device, std::string(SW_ASSET_DIR) + "/sounds/StoneCrack.wav");
  MainGame* game = bareGame();
  AudioSourceComponent* source = game->gameObject().getComponent<AudioSourceComponent>();
  game->ManageSoundEffect(source, &clip);
  game->ManageSoundEffect(source, &clip);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 2);
  game->ManageSoundEffect(source, nullptr);
  game->ManageSoundEffect(nullptr, &clip);
  EXPECT_EQ(Mix_Playing(-1), 2);
  engine_.setScene(nullptr);  // sources end before the device
}

}  // namespace
}  // namespace sw::test
