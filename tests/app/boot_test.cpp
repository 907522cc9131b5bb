// The application as installed: it opens the boot scene, which sets up a new installation,
// starts the analytics services and goes on to the stored world.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage/preference_store.h"
#include "run_game.h"

namespace {

using nlohmann::json;

struct BootRun {
  std::string output;
  json scene;
  std::vector<std::string> publisherEvents;  // from the local service's file, in order
};

// Runs headless with a folder of its own for the store, where the analytics go too, so the
// analytics file is this run's alone.
BootRun boot(const std::string& name, const std::string& prefs, const std::string& extra = "") {
  const std::string data = std::filesystem::path(prefs).parent_path().string(), dump = tempPath(name + ".json");
  BootRun run;
  EXPECT_EQ(runGame("--headless --verbose --prefs " + prefs + " --dump-scene " + dump + " " + extra, &run.output,
                    "XDG_DATA_HOME=" + data),
            0)
      << run.output;
  std::ifstream in(dump);
  run.scene = json::parse(in);
  std::ifstream events(data + "/analytics.jsonl");
  for (std::string line; std::getline(events, line);) run.publisherEvents.push_back(json::parse(line)["event"]);
  return run;
}

// A store file in a fresh folder of its own.
std::string storeIn(const std::string& name) {
  const std::filesystem::path folder = tempPath(name + "-data");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return (folder / "prefs.sqlite").string();
}

const json* object(const json& scene, const std::string& path) {
  for (const auto& o : scene["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const json* fieldsOf(const json* object, const std::string& type) {
  if (!object) return nullptr;
  for (const auto& c : (*object)["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(Boot, AFreshInstallStartsAtLevelOneOfTheFirstWorld) {
  const std::string prefs = storeIn("boot-fresh");
  BootRun run = boot("boot-fresh", prefs, "--frames 3");

  EXPECT_EQ(run.scene["scene"], "World1");
  const json* label = fieldsOf(object(run.scene, "/Canvas/Level Progress"), "UiLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["Text"], "Level 1");
  sw::PreferenceStore store(prefs);
  EXPECT_EQ(store.getInt("FirstLaunch"), 1);
  EXPECT_EQ(store.getInt("LevelProgress"), 1);

  // The game-analytics start-up comes before the menu event, which comes before the level's own.
  const std::size_t init = run.output.find("game analytics: initialised");
  const std::size_t menu = run.output.find("\"event\":\"mainMenuLoaded\"");
  const std::size_t gameplay = run.output.find("\"event\":\"gameplayStarted\"");
  ASSERT_NE(init, std::string::npos) << run.output;
  EXPECT_LT(init, menu);
  EXPECT_LT(menu, gameplay);
  EXPECT_NE(gameplay, std::string::npos);
  EXPECT_EQ(run.publisherEvents, (std::vector<std::string>{"mainMenuLoaded", "gameplayStarted"}));
}

TEST(Boot, ALaterLaunchOpensTheStoredWorldAndLeavesTheCounterAlone) {
  const std::string prefs = storeIn("boot-world2");
  std::filesystem::remove(prefs);
  {
    sw::PreferenceStore store(prefs);
    store.setInt("FirstLaunch", 1);
    store.setInt("LevelProgress", 7);
    store.setInt("World", 1);
  }
  BootRun run = boot("boot-world2", prefs, "--autoplay --frames 240 --seed 5");

  EXPECT_EQ(run.scene["scene"], "World2");
  sw::PreferenceStore store(prefs);
  EXPECT_EQ(store.getInt("LevelProgress"), 7);
  const json* label = fieldsOf(object(run.scene, "/Canvas/Level Progress"), "UiLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["Text"], "Level 7");

  // Playing: the race has started and the player has left its start point.
  const json* game = nullptr;
  for (const auto& o : run.scene["objects"])
    if (o["tag"] == "MainGame") game = fieldsOf(&o, "MainGame");
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(object(run.scene, "/Canvas/Panel Menu")->at("activeInHierarchy").get<bool>());
  const json* player = object(run.scene, (*game)["ListCompetitors"][0]);
  const json* start = object(run.scene, (*game)["Point_Characters"][0]);
  ASSERT_TRUE(player && start);
  const double dx = double((*player)["position"][0]) - double((*start)["position"][0]);
  const double dz = double((*player)["position"][2]) - double((*start)["position"][2]);
  EXPECT_GT(std::hypot(dx, dz), 1.0);
  EXPECT_EQ(run.publisherEvents, (std::vector<std::string>{"mainMenuLoaded", "gameplayStarted", "levelStarted"}));
}

}  // namespace
