#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "run_game.h"

namespace {

TEST(AppRunner, HelpListsEveryOption) {
  std::string out;
  ASSERT_EQ(runGame("--help", &out), 0);
  for (const char* option : {"--headless", "--frames", "--scene", "--seed", "--prefs", "--dump-scene", "--screenshot",
                             "--record", "--replay", "--autoplay", "--levels", "--max-seconds", "--safe-area", "--mute",
                             "--no-vibration", "--fullscreen", "--window", "--verbose", "--help"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(AppRunner, HeadlessRunDumpsTheLiveScene) {
  std::string dump = tempPath("dump.json"), prefs = tempPath("prefs.sqlite");
  ASSERT_EQ(runGame("--headless --frames 3 --scene Demo --seed 4 --prefs " + prefs + " --dump-scene " + dump), 0);
  std::ifstream in(dump);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "Demo");
  bool sawBox = false;
  for (const auto& o : j["objects"]) {
    if (o["path"] != "/Shapes/Red Box") continue;
    sawBox = true;
    EXPECT_EQ(o["position"], nlohmann::json::parse("[-4.0, 1.0, 0.0]"));
    ASSERT_FALSE(o["components"].empty());
    EXPECT_EQ(o["components"][0]["type"], "MeshHolder");
    EXPECT_EQ(o["components"][0]["fields"]["Shape"], "Box");
  }
  EXPECT_TRUE(sawBox);
}

TEST(AppRunner, WithoutADisplayItSaysHowToRunHeadless) {
  std::string out;
  int code = runGame("--prefs " + tempPath("nodisplay.sqlite"), &out, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST(AppRunner, BadOptionsAreRefusedWithTheReason) {
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : {Case{"--frames many", "--frames expects a whole number"}, Case{"--bogus", "unknown option --bogus"},
                        Case{"--headless --safe-area 1,2", "--safe-area"},
                        Case{"--window 1280", "--window expects a size like 1280x720"}, Case{"--window 0x720", "--window"}, Case{"--headless --scene Nowhere --frames 1", "Nowhere"}}) {
    std::string out;
    EXPECT_NE(runGame(std::string(c.args) + " --prefs " + tempPath("bad.sqlite"), &out), 0) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
