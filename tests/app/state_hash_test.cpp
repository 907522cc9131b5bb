// A recorded run of World1's first level, replayed headless to the frame its win panel showed, ends
// in the state whose hash is kept beside the recording. A change that alters how a level plays out
// (physics, navigation, the actors, the data) changes the hash; docs/architecture.md ("Time") says how to take
// the new value when the change is meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_game.h"

namespace {

constexpr int kRecordedFrames = 5724;

std::string firstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(StateHash, ARecordedRunEndsInTheStateKeptBesideIt) {
  const std::string folder = SW_DETERMINISM_DIR;
  const std::string expected = firstLine(folder + "/world1_level1.hash");
  ASSERT_EQ(expected.size(), 16u) << "no hash kept in " << folder;
  const std::string prefs = tempPath("state-hash.sqlite");
  std::filesystem::remove(prefs);
  std::string out;
  ASSERT_EQ(runGame("--headless --seed 2 --scene World1 --frames " + std::to_string(kRecordedFrames) + " --prefs " +
                        prefs + " --replay " + folder + "/world1_level1.rec --state-hash",
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("state hash " + expected + "\n"), std::string::npos) << out;
}

}  // namespace
