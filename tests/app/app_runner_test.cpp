/*
 * Runs the game's binary as a child process and checks what a caller can observe: its exit code,
 * its output and the files it leaves. Most tests go through runGame, which waits for the run to
 * end; the signal test spawns the binary itself, because it needs the process id while the game is
 * still running. Runs are given stores and dumps under tempPath, except where the default place
 * for them is what is being tested.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "run_game.h"

namespace {

TEST(AppRunner, HelpListsEveryOption) {
  std::string out;
  ASSERT_EQ(runGame("--help", &out), 0);
  // Each name is an expectation of its own, so one absent option does not hide the others.
  for (const char* option : {"--headless",   "--frames", "--scene",        "--seed",       "--prefs",  "--dump-scene",
                             "--screenshot", "--record", "--replay",       "--autoplay",   "--levels", "--max-seconds",
                             "--safe-area",  "--mute",   "--no-vibration", "--fullscreen", "--window", "--render-scale",
                             "--verbose",    "--help",   "--gles"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(AppRunner, VersionAndSceneFileNames) {
  std::string out;
  ASSERT_EQ(runGame("--version", &out), 0);
  // Only the name and a dot are checked, so a new version number does not break the test.
  EXPECT_TRUE(out.starts_with("stonewright ")) << out;
  EXPECT_NE(out.find('.'), std::string::npos) << out;
  // A scene may be named by its file, as the assets folder shows it.
  EXPECT_EQ(runGame("--headless --frames 2 --scene Demo.json --prefs " + tempPath("file-name.sqlite"), &out), 0) << out;
}

TEST(AppRunner, HeadlessRunDumpsTheLiveScene) {
  std::string dump = tempPath("dump.json"), prefs = tempPath("prefs.sqlite");
  ASSERT_EQ(runGame("--headless --frames 3 --scene Demo --seed 4 --prefs " + prefs + " --dump-scene " + dump), 0);
  std::ifstream in(dump);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "Demo");
  // Without this flag, a dump that lacks the box would skip the checks in the loop and pass.
  bool sawBox = false;
  for (const auto& o : j["objects"]) {
    if (o["path"] != "/Shapes/Red Box") continue;
    sawBox = true;
    // Compared as parsed JSON, so the way the dump formats its numbers does not matter.
    EXPECT_EQ(o["position"], nlohmann::json::parse("[-4.0, 1.0, 0.0]"));
    // Stops the test before element 0 of an empty list is read.
    ASSERT_FALSE(o["components"].empty());
    EXPECT_EQ(o["components"][0]["type"], "MeshHolder");
    EXPECT_EQ(o["components"][0]["fields"]["Shape"], "Box");
  }
  EXPECT_TRUE(sawBox);
}

TEST(AppRunner, WithoutADisplayItSaysHowToRunHeadless) {
  std::string out;
  // Both display variables are unset so that the result is the same on a desktop, and
  // SDL_VIDEODRIVER so that a driver chosen by the environment cannot supply a window instead.
  int code =
      runGame("--prefs " + tempPath("nodisplay.sqlite"), &out, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

// Each case must fail and print its message. Messages are matched as substrings, so a case may
// give just the option's name or the start of a longer sentence.
TEST(AppRunner, BadOptionsAreRefusedWithTheReason) {
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c :
       {Case{"--frames many", "--frames expects a whole number"},
        Case{"--bogus", "unknown option --bogus"},
        Case{"--headless --frames 1 --safe-area 1,2", "--safe-area"},
        Case{"--window 1280", "--window expects a size like 1280x720"},
        Case{"--window 0x720", "--window"},
        Case{"--window 1x1", "--window expects a size like 1280x720, at least 320x320, got 1x1"},
        Case{"--headless --prefs '' --frames 1", "--prefs expects a name, got an empty one"},
        Case{"--headless --scene '' --frames 1", "--scene expects a name, got an empty one"},
        Case{"--headless --scene .json --frames 1", "--scene expects a name"},
        Case{"--headless", "--headless runs until --frames N or --autoplay ends it"},
        Case{"--headless --scene Nowhere --frames 1", "there is no scene Nowhere; the scenes are Boot, World1"},
        Case{"--headless --frames 99999999999999999999", "--frames 99999999999999999999 is too large"},
        Case{"--headless --autoplay --max-seconds nan", "--max-seconds expects a positive number"},
        Case{"--headless --autoplay --max-seconds inf", "--max-seconds expects a positive number"},
        Case{"--headless --autoplay --max-seconds -5", "--max-seconds expects a positive number"},
        Case{"--render-scale 0.2", "--render-scale expects a number from 0.25 to 1, got 0.2"},
        Case{"--render-scale 1.5", "--render-scale expects a number from 0.25 to 1"},
        Case{"--render-scale nan", "--render-scale expects a number from 0.25 to 1"},
        Case{"--render-scale half", "--render-scale expects a number from 0.25 to 1"},
        Case{"--headless --levels 3", "--levels has no effect without --autoplay"},
        Case{"--headless --max-seconds 60", "--max-seconds has no effect without --autoplay"}}) {
    std::string out;
    // The valid --prefs comes after the case's own arguments, so the case with an empty --prefs
    // must be refused even though a good one follows it.
    EXPECT_NE(runGame(std::string(c.args) + " --prefs " + tempPath("bad.sqlite"), &out), 0) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
}

// Where a run leaves its files: with --prefs, all of them beside the store; without a per-user
// folder (no HOME), none at all, and never in the working folder.
TEST(AppRunner, ARunsFilesGoBesideItsStoreAndNeverIntoTheWorkingFolder) {
  namespace fs = std::filesystem;
  // Three separate folders tell the possible places apart: beside the store, the per-user folder
  // and the working folder. They are emptied first, so files of an earlier run can neither satisfy
  // nor spoil the checks.
  const fs::path own = tempPath("own-store"), user = tempPath("user-data"), work = tempPath("work");
  for (const fs::path& folder : {own, user, work}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  std::string out;
  // The per-user folder is offered through XDG_DATA_HOME, and --prefs must still win over it.
  ASSERT_EQ(runGame("--headless --frames 3 --prefs " + (own / "prefs.sqlite").string(), &out,
                    "cd " + work.string() + " && XDG_DATA_HOME=" + user.string()),
            0)
      << out;
  EXPECT_TRUE(fs::exists(own / "stonewright.log"));
  EXPECT_TRUE(fs::exists(own / "analytics.jsonl"));
  EXPECT_TRUE(fs::is_empty(user)) << "the per-user folder is left alone";

  // With neither --prefs nor a per-user folder the run must still succeed and only say why it
  // keeps no files.
  ASSERT_EQ(runGame("--headless --frames 3", &out, "cd " + work.string() + " && env -u HOME -u XDG_DATA_HOME"), 0)
      << out;
  EXPECT_NE(out.find("is HOME set?"), std::string::npos) << out;
  // Both runs started in this folder, so the one check at the end covers them both.
  EXPECT_TRUE(fs::is_empty(work)) << "nothing is written into the working folder";
}

TEST(AppRunner, AMissingAssetFolderNamesTheVariableThatSetsIt) {
  std::string out;
  // The exact code 1 is expected here, where the refused options above only need a code other than
  // 0.
  EXPECT_EQ(runGame("--headless --frames 1 --prefs " + tempPath("assets.sqlite"), &out,
                    "STONEWRIGHT_ASSETS=" + tempPath("no-such-folder")),
            1);
  EXPECT_NE(out.find("STONEWRIGHT_ASSETS"), std::string::npos) << out;
  EXPECT_NE(out.find(tempPath("no-such-folder")), std::string::npos) << out;
}

// Starts the game without a frame limit, sends the signal once it is running, and returns its
// exit code. The built-in player plays every level of both worlds: headless, one level is over
// in a tenth of a second, and a run of one would end on its own before the signal.
int stopWithSignal(int signal, const std::string& dump, bool windowed) {
  const std::string prefs = tempPath("signal.sqlite");
  // The wait below takes this file's appearance as the sign that the app is running, so a file
  // left by an earlier run would end the wait at once.
  std::filesystem::remove(prefs);
  std::vector<std::string> args{STONEWRIGHT_BIN,
                                windowed ? "--mute" : "--headless",
                                "--autoplay",
                                "--levels",
                                "1000",
                                "--scene",
                                "World1",
                                "--prefs",
                                prefs,
                                "--dump-scene",
                                dump};
  // The pointers lead into the strings of args, which must stay unchanged and alive until the
  // spawn; the list ends with a null pointer, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, STONEWRIGHT_BIN, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  // Running: the store file exists once the app has opened it.
  for (int i = 0; i < 200 && !std::filesystem::exists(prefs); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The polling gives up after 200 tries of 10 ms, about 2 s. This further pause gives the run
  // time to get from opening its store to playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  // A process that the signal itself killed did not exit normally and gives -1, so only a run that
  // handled the signal can return the expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppRunner, StopSignalsFinishTheFrameAndExitWithTheShellsCodes) {
  for (bool windowed : {false, true}) {
    if (windowed && !std::getenv("DISPLAY")) continue;  // the windowed run needs xvfb-run
    // Shells report a signal as 128 plus its number: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143.
    for (auto [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
      const std::string dump = tempPath("signal-dump.json");
      // Removed so that the dump read below can only come from this run.
      std::filesystem::remove(dump);
      EXPECT_EQ(stopWithSignal(signal, dump, windowed), code) << signal << (windowed ? " windowed" : " headless");
      // The run ended through its own finish: the scene was still there to be dumped.
      std::ifstream in(dump);
      // Stops here when no dump was written, since parsing an unopened stream would throw.
      ASSERT_TRUE(in) << signal;
      EXPECT_EQ(nlohmann::json::parse(in)["scene"], "World1");
    }
  }
}

}  // namespace
