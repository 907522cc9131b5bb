// The layers of src/ as their includes show them: the engine layer never reaches into the game or
// the application, each of its libraries includes only the libraries it builds on, and each game
// folder only its own floor of the game and those below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// What each engine library may include besides itself: the libraries it links, and theirs.
const std::map<std::string, std::set<std::string>> kPlatformUses = {
    {"core", {}},
    {"data", {"core"}},
    {"storage", {"core"}},
    {"physics", {"core"}},
    {"navigation", {"core"}},
    {"animation", {"core", "data"}},
    {"render", {"core", "data"}},
    {"audio", {"core", "data"}},
    {"ui", {"core", "data", "render"}},
    {"input", {"core", "data", "render", "ui"}},
    {"services", {"core", "data", "render", "ui", "input"}},
};

// The game's floors, lowest first: the ground floor holds what every actor shares (the vocabulary,
// the progress, the level's context, site and result), the level's assembly stands on top. Folders
// that had to include each other would share a floor; none do.
const std::vector<std::set<std::string>> kGameFloors = {
    {"game_base"}, {"camera"}, {"resources"}, {"player"}, {"building"}, {"competitors"}, {"hud"}, {"flow"},
};

// The floor of a game folder, or -1 for a folder on none.
int floorOf(const std::string& folder) {
  for (std::size_t floor = 0; floor < kGameFloors.size(); ++floor)
    if (kGameFloors[floor].count(folder)) return static_cast<int>(floor);
  return -1;
}

// "platform/ui", "app", or a game folder such as "player"; empty for headers outside src/.
std::string layerOf(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  if (top != "platform") return top;
  const auto next = path.find('/', slash + 1);
  return next == std::string::npos ? "" : path.substr(0, next);
}

// Why `from` may not include `to`, or empty when it may.
std::string breach(const std::string& from, const std::string& to) {
  if (from == to || to.empty() || !fs::exists(fs::path(SW_SOURCE_DIR) / to)) return "";
  if (to == "app" && from != "app") return "only the application includes app/";
  if (from.rfind("platform/", 0) == 0) {
    if (to.rfind("platform/", 0) != 0) return "the engine layer never includes a game header";
    const std::set<std::string>& uses = kPlatformUses.at(from.substr(9));
    if (!uses.count(to.substr(9))) return from + " does not build on " + to;
    return "";
  }
  if (from == "app" || to.rfind("platform/", 0) == 0) return "";
  if (floorOf(from) < 0) return from + " is on none of the game's floors";
  if (floorOf(to) < 0) return to + " is on none of the game's floors";
  if (floorOf(to) > floorOf(from)) return to + " stands on a floor above " + from;
  return "";
}

struct Breach {
  std::string file, include, why;
};

std::vector<Breach> breaches() {
  std::vector<Breach> found;
  const fs::path root(SW_SOURCE_DIR);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    if (file.extension() != ".h" && file.extension() != ".cpp") continue;
    const std::string relative = fs::relative(file, root).generic_string();
    const std::string from = layerOf(relative);
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string included = line.substr(10, line.find('"', 10) - 10);
      const std::string why = breach(from, layerOf(included));
      if (!why.empty()) found.push_back({relative, included, why});
    }
  }
  return found;
}

TEST(IncludeLayers, EveryIncludeStaysWithinItsLayer) {
  for (const Breach& b : breaches()) ADD_FAILURE() << b.file << " includes " << b.include << ": " << b.why;
}

struct Case {
  const char* from;
  const char* to;
  bool allowed;
};

class LayerRuleTest : public ::testing::TestWithParam<Case> {};

TEST_P(LayerRuleTest, Rule) {
  const Case c = GetParam();
  EXPECT_EQ(breach(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to << ": " << breach(c.from, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerRuleTest,
    ::testing::Values(Case{"platform/ui", "player", false}, Case{"platform/core", "app", false},
                      Case{"platform/ui", "platform/input", false}, Case{"platform/core", "platform/data", false},
                      Case{"platform/input", "platform/ui", true}, Case{"player", "platform/physics", true},
                      Case{"player", "flow", false}, Case{"flow", "app", false}, Case{"app", "player", true},
                      Case{"game_base", "player", false}, Case{"resources", "player", false},
                      Case{"hud", "player", true}, Case{"flow", "competitors", true}, Case{"player", "building", false},
                      Case{"building", "player", true}, Case{"competitors", "game_base", true}));

}  // namespace
}  // namespace sw::test
