// World1 as a fresh install sees it: the first level assembled, and played by the built-in
// player through the joystick alone.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "run_game.h"
#include "source_assets.h"

namespace {

using nlohmann::json;

json readJson(const std::string& file) {
  std::ifstream in(file);
  return json::parse(in);
}

// Returns the first object with this path, or null when there is none. The pointer leads into the
// dump itself, so the dump must outlive it and stay unchanged while it is used.
const json* findPath(const json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// "RGBA(1.000, 0.500, 0.000, 1.000)": four numbers with three decimals.
bool isColorCode(const std::string& text) {
  // Five characters open the text and one closes it, so the numbers take up size - 6. The sample
  // above has 32 characters, which leaves 26 from index 5 on.
  if (!text.starts_with("RGBA(") || !text.ends_with(")")) return false;
  std::istringstream parts(text.substr(5, text.size() - 6));
  int count = 0;
  for (std::string part; std::getline(parts, part, ',');) {
    if (part.starts_with(" ")) part.erase(0, 1);
    // A fixed width of five with the point in second place leaves room for a single leading digit:
    // "10.000" fails on its length and "-0.50" on the place of its point.
    if (part.size() != 5 || part[1] != '.' || !std::isdigit(part[0]) || !std::isdigit(part[2]) ||
        !std::isdigit(part[3]) || !std::isdigit(part[4]))
      return false;
    ++count;
  }
  return count == 4;
}

// Finds the first component of this type, or null. Like findPath it points into the caller's JSON.
// Callers that dereference the result directly rely on the component being there.
const json* componentOf(const json& object, const std::string& type) {
  for (const auto& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// Compares the scene dumped after three frames with the level's own settings. The number of
// competitors is read from the dump, so the counts below follow the level data and are not fixed
// here.
TEST(World1, FirstLevelIsAssembledOnAFreshStore) {
  std::string dump = tempPath("world1.json");
  ASSERT_EQ(
      runGame("--headless --frames 3 --scene World1 --prefs " + tempPath("fresh.sqlite") + " --dump-scene " + dump), 0);
  json scene = readJson(dump);

  const json* game = nullptr;
  for (const auto& o : scene["objects"])
    if (o["tag"] == "MainGame") game = &o;
  ASSERT_NE(game, nullptr);
  const json& fields = (*componentOf(*game, "MainGame"))["fields"];
  int n = fields["LevelSystem"][0]["NumberOfCompetitors"][0];
  ASSERT_GE(n, 1);

  // N active stone groups named with colour code texts; the other groups inactive.
  int activeGroups = 0, inactiveGroups = 0;
  for (const auto& o : scene["objects"]) {
    // The slash after Level1 matters: without it the stones of a Level10 would be counted as well.
    if (o["tag"] != "Stone" || !std::string(o["path"]).starts_with("/Levels/Level1/")) continue;
    if (o["activeInHierarchy"]) {
      ++activeGroups;
      EXPECT_TRUE(isColorCode(o["name"])) << o["path"];
    } else {
      ++inactiveGroups;
    }
  }
  EXPECT_EQ(activeGroups, n);
  EXPECT_GE(inactiveGroups, 1);

  int buildings = 0, characters = 0;
  for (const auto& o : scene["objects"]) {
    if (o["tag"] == "Building" && o["activeInHierarchy"]) ++buildings;
    // Layer 9 is the player's and 10 the other competitors', as the slot check below confirms.
    // Objects on these layers with neither component are passed over, so that parts of a character
    // do not raise the count.
    if (o["layer"] == 9 || o["layer"] == 10) {
      if (!componentOf(o, "Character") && !componentOf(o, "Competitors")) continue;
      ++characters;
    }
  }
  EXPECT_EQ(buildings, 1);
  EXPECT_EQ(characters, n);
  // The characters stand at their start points, in slot order.
  const json& list = fields["ListCompetitors"];
  ASSERT_EQ(static_cast<int>(list.size()), n);
  for (int slot = 0; slot < n; ++slot) {
    const json* character = findPath(scene, list[slot]);
    const json* start = findPath(scene, fields["Point_Characters"][slot]);
    ASSERT_TRUE(character && start) << slot;
    // Only x and z are compared; the height may differ from that of the start point.
    for (int axis : {0, 2})
      EXPECT_NEAR(double((*character)["position"][axis]), double((*start)["position"][axis]), 0.05);
    EXPECT_EQ((*character)["layer"], slot == 0 ? 9 : 10);
  }
}

// In the window the built-in player's levels end the run too (before, the window stayed on the
// first level's panel): each level runs out of its game time here and is skipped. The window
// gets an X server of its own: on a shared one another test's window takes the focus, and the
// game pauses, as it should.
TEST(World1, BuiltInPlayerInTheWindowPlaysItsLevelsAndEndsTheRun) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  std::string out;
  // The third argument of runGame is put in front of the binary, so here it serves as a wrapping
  // command and not as an environment setting. With -a, xvfb-run looks for a free display number,
  // which lets tests run side by side.
  ASSERT_EQ(runGame("--autoplay --levels 2 --max-seconds 2 --seed 3 --scene World1 --window 640x360 --mute --prefs " +
                        tempPath("window-play.sqlite"),
                    &out, "xvfb-run -a -s '-screen 0 1280x720x24'"),
            0)
      << out;
  std::vector<json> lines;
  std::istringstream text(out);
  // Standard error is folded into the output, so log lines stand between the reports. Only lines
  // that open a JSON object with a key are parsed.
  for (std::string line; std::getline(text, line);)
    if (line.starts_with("{\"")) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 2u) << out;
  // The level number moves from 0 to 1 although the first level was not won: running out of time
  // skips a level here instead of repeating it.
  for (int level : {0, 1}) {
    EXPECT_EQ(lines[level]["level"], level);
    EXPECT_EQ(lines[level]["outcome"], "unfinished");
  }
}

TEST(World1, BuiltInPlayerLaysEveryBrickOfTheFirstLevelAndReachesItsResultPoint) {
  std::string dump = tempPath("played.json"), out;
  ASSERT_EQ(runGame("--headless --autoplay --levels 1 --seed 3 --scene World1 --prefs " + tempPath("play.sqlite") +
                        " --dump-scene " + dump,
                    &out),
            0)
      << out;
  // One JSON line for the level on standard output.
  json line;
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);)
    if (text.starts_with("{\"")) line = json::parse(text);
  ASSERT_FALSE(line.is_null()) << out;
  EXPECT_EQ(line["world"], 0);
  EXPECT_EQ(line["level"], 0);
  EXPECT_EQ(line["outcome"], "won") << "alone on the first level, the player ranks first";
  EXPECT_EQ(line["winner_slot"], 0);
  ASSERT_EQ(line["bricks"].size(), 1u);
  EXPECT_GT(line["bricks"][0].get<int>(), 0);
  EXPECT_LT(line["game_seconds"].get<double>(), 600.0) << "the level ended before the time limit";

  json scene = readJson(dump);
  const json* site = nullptr;
  for (const auto& o : scene["objects"])
    if (o["tag"] == "Building" && componentOf(o, "Building")) site = &o;
  ASSERT_NE(site, nullptr);
  const json& building = (*componentOf(*site, "Building"))["fields"];
  // Three counts must agree: the colours recorded for laid bricks, the bricks the building has,
  // and the number in the level's report. A brick laid twice or left out of the report would break
  // one of the two comparisons.
  const json& laid = building["ListBrickCodeColors"];
  EXPECT_EQ(laid.size(), building["ListBricks"].size()) << "every brick laid";
  EXPECT_EQ(line["bricks"][0].get<std::size_t>(), laid.size());
  for (const auto& colour : laid) EXPECT_EQ(colour, laid[0]) << "only the player's colour";
}

// The store as any SQLite reader sees it: key to integer or text.
struct StoredValue {
  bool integer = false;
  long long number = 0;
  std::string text;
};

std::map<std::string, StoredValue> readStore(const std::string& file) {
  std::map<std::string, StoredValue> values;
  sqlite3* db = nullptr;
  // Opening read-only means that a missing file is an error, not a new empty store. SQLite can
  // hand back a handle even when opening fails, so it is closed on that path too, after its
  // message has been read.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return values;
  }
  sqlite3_stmt* rows = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &rows, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  // A failed prepare leaves the statement null: the loop is skipped, and finalizing null does
  // nothing.
  while (rows && sqlite3_step(rows) == SQLITE_ROW) {
    StoredValue v;
    v.integer = sqlite3_column_type(rows, 1) == SQLITE_INTEGER;
    v.number = sqlite3_column_int64(rows, 1);
    // SQLite's text pointer is good only until the next step, so the bytes are copied at once. A
    // NULL column gives a null pointer and leaves the text empty.
    if (const unsigned char* t = sqlite3_column_text(rows, 2)) v.text = reinterpret_cast<const char*>(t);
    values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] = v;
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return values;
}

// Looks among direct children only. A parent without children, or children without a name, are
// accepted and simply do not match.
const json* childNamed(const json& parent, const std::string& name) {
  if (!parent.contains("children")) return nullptr;
  for (const auto& c : parent["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// Plays as many runs as the world has levels, works out from the reports what progress should be,
// then compares that with the store and with the final scene. The expectations come from the
// shipped scene file and the printed reports, not from the game's own state.
TEST(World1, PlayedFromAFreshStoreTheStoreHoldsWhatTheLevelsReported) {
  const json world = readJson(std::string(SW_ASSET_DIR) + "/scenes/World1.json");
  const json* levels = nullptr;
  const json* palette = nullptr;
  const json* buildings = nullptr;  // each level's building template, in level order
  int levelCount = 0;
  for (const auto& o : world["objects"]) {
    if (o["name"] == "Levels") levels = &o;
    if (o["name"] != "MainGame") continue;
    // Relies on the MainGame component being the first one of its object; the lookups by index
    // would otherwise read another component.
    palette = &o["components"][0]["Colors"];
    buildings = &o["components"][0]["LevelSystem"][0]["ListBuilding"];
    levelCount = static_cast<int>(o["components"][0]["Levels"].size());
  }
  ASSERT_TRUE(levels && palette);

  std::string prefs = tempPath("campaign.sqlite"), dump = tempPath("campaign.json"), out;
  // A lost level is played again, so this number of runs reaches the world's end only if no level
  // is repeated.
  ASSERT_EQ(runGame("--headless --autoplay --levels " + std::to_string(levelCount) +
                        " --seed 5 --scene World1 --prefs " + prefs + " --dump-scene " + dump,
                    &out),
            0)
      << out;
  std::vector<json> reported;
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);)
    if (text.starts_with("{\"")) reported.push_back(json::parse(text));
  ASSERT_EQ(reported.size(), static_cast<std::size_t>(levelCount)) << out;

  // Replays the reports through the rules of progress: a win moves on and counts, three losses
  // in a row skip, every finished level records its site and its winner's colour.
  int w = 0, l = 0, counter = 0, losses = 0;
  std::map<int, std::pair<json, int>> records;  // level index: site position, winner slot
  for (const json& line : reported) {
    EXPECT_EQ(line["world"], w);
    EXPECT_EQ(line["level"], l);
    EXPECT_EQ(line["counter"], counter);
    const std::string outcome = line["outcome"];
    ASSERT_TRUE(outcome == "won" || outcome == "lost") << line;
    // The world becomes 1 only after the last level is passed, so no report may follow that. Stone
    // positions and buildings of another world are not in the file read above.
    ASSERT_EQ(w, 0) << "World1 has " << levelCount << " levels";
    const json* root = childNamed(*levels, "Level" + std::to_string(l + 1));
    ASSERT_NE(root, nullptr);
    // A level played again overwrites its record, so the winner of the last attempt is the one
    // expected in the store. The level number counts from zero, the names in the scene from one.
    records[l] = {(*childNamed(*root, "Point Building"))["position"], line["winner_slot"].get<int>()};
    // A win ends the condition before the losses are counted. A loss adds one, and only the third
    // enters the block, which moves on without raising the counter.
    if (outcome == "won" || ++losses == 3) {
      if (outcome == "won") ++counter;
      losses = 0;
      // Past the last level the count starts again at level 0 of the next world.
      if (++l == levelCount) l = 0, w = 1;
    }
  }

  std::map<std::string, StoredValue> stored = readStore(prefs);
  // Must be asked before the next line, because indexing a map adds the key when it is absent.
  const bool worldStored = stored.contains("World");
  EXPECT_EQ(stored["World"].number, w);
  EXPECT_EQ(stored["Level"].number, l);
  EXPECT_EQ(stored["LevelProgress"].number, counter);
  for (const char* key : {"Level", "LevelProgress"}) EXPECT_TRUE(stored[key].integer) << key;
  // "World" is written only once a world is left behind; until then it reads as its default.
  if (worldStored || w != 0) {
    EXPECT_TRUE(stored["World"].integer);
  }
  for (const auto& [level, record] : records) {
    const auto& [position, winner] = record;
    // The store keeps a position as an object with x, y and z, the scene file as an array, so it
    // is rebuilt as an array for an exact comparison.
    const json site = json::parse(stored["DataBuildingPosition" + std::to_string(level)].text);
    const json colour = json::parse(stored["DataBuildingColor" + std::to_string(level)].text);
    EXPECT_EQ(json::array({site["x"], site["y"], site["z"]}), position) << level;
    // Checked before the cast below, which would turn a negative slot into a huge index.
    ASSERT_GE(winner, 0) << level;
    const json& expected = (*palette)[static_cast<std::size_t>(winner)];
    int component = 0;
    for (const char* c : {"r", "g", "b", "a"}) {
      // The tolerance allows for rounding when a colour passes through single precision and text.
      EXPECT_NEAR(colour[c].get<double>(), expected[component].get<double>(), 1e-5) << level << " " << c;
      ++component;
    }
  }

  // The last level played stands among the earlier buildings, inert, where they were finished.
  const json scene = readJson(dump);
  // Taken from the last report, not from the replayed level, which has already moved past it after
  // a win. If the last report is still for level 0, there are no earlier buildings and the loop
  // does nothing.
  const int last = reported.back()["level"];
  for (int n = 0; n < last; ++n) {
    // A copy of a template keeps the template's root name, the file's stem.
    const std::string name = std::filesystem::path((*buildings)[static_cast<std::size_t>(n)].get<std::string>()).stem();
    const json* city = findPath(scene, "/" + name);
    ASSERT_NE(city, nullptr) << n;
    EXPECT_EQ((*city)["tag"], "Untagged") << n;
    EXPECT_EQ((*city)["layer"], 0) << n;
    EXPECT_EQ(componentOf(*city, "Building"), nullptr) << n;
    // The finished copy stands exactly where the level's building point is in the scene file.
    EXPECT_EQ((*city)["position"], records[n].first) << n;
    const json* model = findPath(scene, "/" + name + "/Building_Complete");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE((*model)["activeInHierarchy"].get<bool>()) << n;
  }
}
}  // namespace

namespace {

// An asset folder that is the shipped one but for one scene file, written anew.
std::string assetsWithAChanged(const std::string& scene, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path root = tempPath("bad-assets-" + scene), shipped = SW_ASSET_DIR;
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
    if (entry.path().filename() != scene) fs::create_symlink(entry.path(), root / "scenes" / entry.path().filename());
  std::ofstream(root / "scenes" / scene) << text;
  return root.string();
}

// A world whose first level asks for more characters than there are templates.
std::string assetsWithABadWorld(int number) {
  const std::string scene = "World" + std::to_string(number) + ".json";
  json world = readJson(std::string(SW_ASSET_DIR) + "/scenes/" + scene);
  for (auto& o : world["objects"])
    if (o["name"] == "MainGame") o["components"][0]["LevelSystem"][number - 1]["NumberOfCompetitors"][0] = 7;
  return assetsWithAChanged(scene, world.dump());
}

std::string assetsWithABadWorld1() { return assetsWithABadWorld(1); }

// Every scene of the list is checked as the game starts, so a damaged World2 or a scene the list
// names without a file stops the first start, not the one after World1's last level. The world's
// check is kept with the facts: the second start finds it without reading the file.
TEST(World1, EverySceneOfTheListIsCheckedAtTheStart) {
  const struct {
    const char* what;
    std::string assets;
    const char* expected;
  } cases[] = {
      {"a damaged World2", assetsWithABadWorld(2),
       "scenes/World2.json: /MainGame: LevelSystem[1].NumberOfCompetitors[0] is 7, but"},
      {"a scene without a file", assetsWithAChanged("build.json", R"({"scenes": ["Boot", "World1", "World3"]})"),
       "scenes/build.json: names the scene World3, but there is no file scenes/World3.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = tempPath("checked-at-start");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (int start = 0; start < 2; ++start) {
      std::string out;
      EXPECT_EQ(runGame("--headless --frames 5 --prefs " + (folder / "prefs.sqlite").string(), &out,
                        "STONEWRIGHT_ASSETS=" + c.assets),
                1);
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "facts")) {
      std::ifstream in(entry.path());
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      kept = kept || text.find("world check") != std::string::npos;
    }
    EXPECT_TRUE(kept) << "the worlds' checks are kept";
  }
}

// Returns nothing because a fatal assertion leaves the function by a plain return. A statement
// that fails is reported and the next ones still run.
void writeStore(const std::string& file, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const std::string& sql : statements)
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Lets whole stores be compared as maps. The flag takes part, so a NULL that became a 0 counts as
// a change.
bool operator==(const StoredValue& a, const StoredValue& b) {
  return a.integer == b.integer && a.number == b.number && a.text == b.text;
}

// Opened first or handed over by the boot scene, the bad scene ends the run with its problem and
// leaves the progress as it was: a level past the world's last is not started over, no city
// record is touched.
TEST(World1, ASceneWhoseLevelCannotBeAssembledIsRefusedAndTheStoreIsLeftAlone) {
  const std::string assets = assetsWithABadWorld1();
  for (const char* opening : {"--scene World1", ""}) {
    SCOPED_TRACE(*opening ? opening : "from the boot scene");
    const std::string prefs = tempPath("refused.sqlite");
    // Both passes use one path, so the store is removed and seeded anew for each; otherwise
    // creating the table would fail the second time.
    std::filesystem::remove(prefs);
    writeStore(prefs, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)",
                       "INSERT INTO prefs VALUES ('FirstLaunch', 1, NULL), ('LevelProgress', 4, NULL), "
                       "('World', 0, NULL), ('Level', 9, NULL), "
                       "('DataBuildingPosition0', NULL, '{\"x\":1,\"y\":0,\"z\":2}')"});
    const std::map<std::string, StoredValue> before = readStore(prefs);
    // Guards the comparison at the end: two stores that could not be read would be equal, both
    // being empty.
    ASSERT_EQ(before.size(), 5u);

    std::string out;
    // The refusal must show in the exit code as well as in the message, which names the file, the
    // object, the field and both numbers.
    EXPECT_EQ(runGame(std::string("--headless --frames 5 ") + opening + " --prefs " + prefs, &out,
                      "STONEWRIGHT_ASSETS=" + assets),
              1);
    EXPECT_NE(out.find("scenes/World1.json: /MainGame: LevelSystem[0].NumberOfCompetitors[0] is 7, but Human has 6 "
                       "entries"),
              std::string::npos)
        << out;
    EXPECT_EQ(readStore(prefs), before);
  }
}

TEST(World1, AReplayReproducesARecordedRunExactly) {
  // The first run lets the built-in player steer and records the axes; the second gets no player,
  // only the recording. Seed, frame count and scene are the same, and each run has its own store,
  // so the first one's progress cannot change the second's start.
  std::string record = tempPath("axes.txt"), first = tempPath("first.json"), second = tempPath("second.json");
  ASSERT_EQ(runGame("--headless --autoplay --frames 900 --seed 2 --scene World1 --prefs " + tempPath("rec1.sqlite") +
                    " --record " + record + " --dump-scene " + first),
            0);
  ASSERT_EQ(runGame("--headless --frames 900 --seed 2 --scene World1 --prefs " + tempPath("rec2.sqlite") +
                    " --replay " + record + " --dump-scene " + second),
            0);
  json a = readJson(first), b = readJson(second);
  ASSERT_EQ(a["objects"].size(), b["objects"].size());
  const json* game = nullptr;
  for (std::size_t i = 0; i < a["objects"].size(); ++i) {
    EXPECT_EQ(a["objects"][i]["path"], b["objects"][i]["path"]);
    // Compared without a tolerance: the smallest drift between the runs is a failure. Objects must
    // also come in the same order, because they are paired by index.
    EXPECT_EQ(a["objects"][i]["position"], b["objects"][i]["position"]) << a["objects"][i]["path"];
    if (a["objects"][i]["tag"] == "MainGame") game = &a["objects"][i];
  }
  // The recorded run went somewhere: the player is far from its start point.
  ASSERT_NE(game, nullptr);
  const json& fields = (*componentOf(*game, "MainGame"))["fields"];
  const json* player = findPath(a, fields["ListCompetitors"][0]);
  const json* start = findPath(a, fields["Point_Characters"][0]);
  ASSERT_TRUE(player && start);
  double dx = double((*player)["position"][0]) - double((*start)["position"][0]);
  double dz = double((*player)["position"][2]) - double((*start)["position"][2]);
  EXPECT_GT(std::hypot(dx, dz), 1.0);
}

// A launch without --seed draws its own, logs it, and that seed or the launch's recording repeats it.
TEST(World1, ARunWithoutASeedLogsOneThatRepeatsIt) {
  const std::string record = tempPath("unseeded-axes.txt");
  // On the fourth level, whose rivals' choices and stone groups the seed draws.
  const auto run = [](const std::string& arguments, const std::string& name, std::string* out = nullptr) {
    const std::string dump = tempPath(name + ".json"), prefs = tempPath(name + ".sqlite");
    std::filesystem::remove(prefs);
    writeStore(prefs, {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)",
                       "INSERT INTO prefs VALUES ('FirstLaunch', 1, NULL), ('LevelProgress', 3, NULL), "
                       "('World', 0, NULL), ('Level', 3, NULL)"});
    EXPECT_EQ(
        runGame("--headless --frames 600 --scene World1 --prefs " + prefs + " --dump-scene " + dump + " " + arguments,
                out),
        0);
    return readJson(dump);
  };
  const auto loggedSeed = [](const std::string& out) {
    const std::size_t at = out.find("random seed ");
    return at == std::string::npos ? std::string() : out.substr(at + 12, out.find(' ', at + 12) - at - 12);
  };
  const auto positions = [](const json& dump) {
    std::vector<json> all;
    for (const json& o : dump["objects"]) all.push_back(o["position"]);
    return all;
  };

  std::string out, other;
  const json first = run("--autoplay --record " + record, "unseeded", &out);
  const std::string seed = loggedSeed(out);
  ASSERT_FALSE(seed.empty()) << out;
  run("", "unseeded-again", &other);
  EXPECT_NE(loggedSeed(other), seed) << "two launches drew the same seed";

  EXPECT_EQ(positions(run("--autoplay --seed " + seed, "seeded")), positions(first));
  // The whole scene, not only the top-level placements: another seed may happen to leave those
  // alone while it draws other stone groups and other rival choices below them.
  EXPECT_NE(run(std::string("--autoplay --seed ") + (seed == "7" ? "8" : "7"), "reseeded"), first)
      << "the seed drew nothing";
  std::string replayed;
  EXPECT_EQ(positions(run("--replay " + record, "replayed", &replayed)), positions(first)) << replayed;
}

}  // namespace

namespace {

// The bytes of the one kept bake in the folder; empty when there is none.
std::string keptBake(const std::filesystem::path& folder, std::filesystem::path* file = nullptr) {
  // With an error code given, a missing folder ends the loop at once instead of throwing, and the
  // caller gets the empty string.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".bin") continue;
    if (file) *file = entry.path();
    std::ifstream in(entry.path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return {};
}

// Runs the game twice on the same folder. The first run leaves a bake, which is then cut in half;
// the second must notice, say so, carry on and write a whole one again.
TEST(World1, TheNavigationBakeIsKeptBesideTheStoreAndADamagedOneReplaced) {
  const std::filesystem::path folder = tempPath("kept-bake");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string run = "--headless --frames 2 --scene World1 --prefs " + (folder / "prefs.sqlite").string();
  ASSERT_EQ(runGame(run), 0);
  std::filesystem::path file;
  const std::string sound = keptBake(folder / "navmesh", &file);
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(sound.substr(0, 8), "SWNAVCCH");

  // Cutting the file keeps its opening tag intact, so the damage has to be found further in. The
  // unnamed stream closes here, before the game reads the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << sound.substr(0, sound.size() / 2);
  std::string output;
  ASSERT_EQ(runGame(run, &output), 0) << output;
  EXPECT_NE(output.find("ignoring the baked navmesh"), std::string::npos) << output;
  // Equal byte for byte, which also shows that baking the same scene again gives the same result.
  EXPECT_EQ(keptBake(folder / "navmesh"), sound);
  std::filesystem::remove_all(folder);
}

}  // namespace
