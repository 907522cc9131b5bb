#include "tools/validate_levels/level_check.h"

#include <gmock/gmock.h>

#include <map>

#include "flow_fixture.h"
#include "platform/data/scene_file.h"
#include "source_assets.h"

namespace sw::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// The content of the shipped worlds must hold every configuration invariant.
TEST(ShippedLevels, EveryWorldSceneIsConsistent) { EXPECT_THAT(levels::checkShippedWorlds(SW_ASSET_DIR), IsEmpty()); }

// A consistent world of two levels with two characters each; every case breaks one rule.
const std::map<std::string, std::string> kValidWorld = {
    {"templates/SiteA.json", R"({"name": "SiteA", "tag": "Building",
      "components": [{"type": "Building", "Point_Tower": ["/SiteA/T0"], "Point_Result": ["/SiteA/R0", "/SiteA/R1"]}],
      "children": [{"name": "T0"}, {"name": "R0"}, {"name": "R1"}]})"},
    {"templates/SiteB.json", R"({"name": "SiteB", "tag": "Building",
      "components": [{"type": "Building", "Point_Tower": ["/SiteB/T0"], "Point_Result": ["/SiteB/R0", "/SiteB/R1"]}],
      "children": [{"name": "T0"}, {"name": "R0"}, {"name": "R1"}]})"},
    {"templates/Player.json", R"({"name": "Player", "layer": 9, "components": [{"type": "Character"}]})"},
    {"templates/Rival.json", R"({"name": "Rival", "layer": 10,
      "components": [{"type": "Competitors", "ListBrick": ["/Rival/B0", "/Rival/B1"]}, {"type": "NavAgent"},
                     {"type": "Animator", "Controller": "animation/Rival.json"}],
      "children": [{"name": "B0"}, {"name": "B1"}]})"},
    {"animation/Rival.json", R"({"name": "Rival", "parameters": [], "defaultState": "Idle", "transitions": [],
      "states": [{"name": "Idle", "clip": "animation/Events.json"}]})"},
    {"animation/Events.json", R"({"name": "Events", "length": 2, "loop": false, "tracks": [], "events": [
      {"time": 0.5, "operation": "CrackingStone"}, {"time": 0.8, "operation": "ResetAfterCraft"},
      {"time": 1.0, "operation": "GettingUP"}, {"time": 1.5, "operation": "AfterDrunk"}]})"},
    {"materials/M.json", R"({"color": [1, 1, 1, 1]})"},
    {"scenes/World1.json", R"({"objects": [
      {"name": "Points", "children": [{"name": "P0"}, {"name": "P1"}]},
      {"name": "Rows", "children": [{"name": "Row0"}, {"name": "Row1"}]},
      {"name": "Levels", "children": [
        {"name": "Level0", "active": false, "children": [{"name": "G0", "tag": "Stone"}, {"name": "G1", "tag": "Stone"}]},
        {"name": "Level1", "active": false, "children": [{"name": "G0", "tag": "Stone"}, {"name": "G1", "tag": "Stone"}]}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame",
        "Human": ["templates/Player.json", "templates/Rival.json"],
        "Stickman": ["templates/Player.json"],
        "ListResult": ["/Rows/Row0", "/Rows/Row1"],
        "Levels": ["/Levels/Level0", "/Levels/Level1"],
        "Point_Characters": ["/Points/P0", "/Points/P1"],
        "Colors": [[1, 0, 0], [0, 0, 1]],
        "Materials": ["materials/M.json", "materials/M.json"],
        "LevelSystem": [{"ListBuilding": ["templates/SiteA.json", "templates/SiteB.json"],
                         "NumberOfCompetitors": [2, 2],
                         "TypeCharacter": ["Human", "Human"],
                         "IntelligentCompetitors": ["Low", "High"]}]}]}]})"}};

struct Edit {
  std::string file, from, to;
};
struct BrokenCase {
  const char* name;
  std::vector<Edit> edits;
  int worldIndex;
  std::string expected;  // one of the reported lines
};

const std::string kScene = "scenes/World1.json";

const BrokenCase kBroken[] = {
    {"NoPlayer",
     {{kScene, "[2, 2]", "[0, 2]"}},
     0,
     "scenes/World1.json: /Game: level 0: NumberOfCompetitors is 0, the player needs at least 1"},
    {"TooFewStickmen",
     {{kScene, R"(["Human", "Human"])", R"(["Human", "Stickman"])"}},
     0,
     "scenes/World1.json: /Game: level 1: 2 characters but Stickman has 1"},
    {"TooFewStartPoints",
     {{kScene, R"(["/Points/P0", "/Points/P1"])", R"(["/Points/P0"])"}},
     0,
     "scenes/World1.json: /Game: level 0: 2 characters but Point_Characters has 1"},
    {"TooFewResultRows",
     {{kScene, R"(["/Rows/Row0", "/Rows/Row1"])", "[]"}},
     0,
     "scenes/World1.json: /Game: level 1: 2 characters but ListResult has 0"},
    {"TooFewStoneGroups",
     {{kScene, R"([{"name": "G0", "tag": "Stone"}, {"name": "G1", "tag": "Stone"}]}]})",
       R"([{"name": "G0", "tag": "Stone"}, {"name": "G1"}]}]})"}},
     0,
     "scenes/World1.json: /Levels/Level1: level 1: 2 characters but 1 stone groups"},
    {"TooFewTowerPoints",
     {{"templates/SiteB.json", R"("Point_Tower": ["/SiteB/T0"])", R"("Point_Tower": [])"}},
     0,
     "templates/SiteB.json: /SiteB: level 1: 1 competitors but Point_Tower has 0"},
    {"PreviousSiteTooFewResultPoints",
     {{"templates/SiteA.json", R"(["/SiteA/R0", "/SiteA/R1"])", R"(["/SiteA/R0"])"}},
     0,
     "scenes/World1.json: /Game: level 1: 2 characters start on the previous building's Point_Result, which has 1 "
     "(templates/SiteA.json)"},
    {"SamePaletteText",
     {{kScene, "[[1, 0, 0], [0, 0, 1]]", "[[1, 0, 0], [1, 0, 0.0001]]"}},
     0,
     "scenes/World1.json: /Game: Colors[0] and Colors[1] are both RGBA(1.000, 0.000, 0.000, 1.000)"},
    {"ShortLevelArray",
     {{kScene, R"("IntelligentCompetitors": ["Low", "High"])", R"("IntelligentCompetitors": ["Low"])"}},
     0,
     "scenes/World1.json: /Game: LevelSystem[0].IntelligentCompetitors has 1 entries for 2 levels"},
    {"NoRecordForWorld", {}, 1, "scenes/World1.json: /Game: LevelSystem has 1 entries, world index 1 needs at least 2"},
    {"PlayerOnWrongLayer",
     {{"templates/Player.json", R"("layer": 9)", R"("layer": 10)"}},
     0,
     "templates/Player.json: /Player: the player template is on layer 10, not 9 (Human[0])"},
    {"CompetitorSlotHoldsThePlayer",
     {{kScene, R"(["templates/Player.json", "templates/Rival.json"])",
       R"(["templates/Player.json", "templates/Player.json"])"}},
     0,
     "templates/Player.json: /Player: a competitor template carries no Competitors (Human[1])"},
    {"RivalOnWrongLayer",
     {{"templates/Rival.json", R"("layer": 10)", R"("layer": 9)"}},
     0,
     "templates/Rival.json: /Rival: a competitor template is on layer 9, not 10 (Human[1])"},
    {"PlayerWithoutCharacter",
     {{"templates/Player.json", R"([{"type": "Character"}])", "[]"}},
     0,
     "templates/Player.json: /Player: the player template carries no Character"},
    {"RivalWithoutAgent",
     {{"templates/Rival.json", R"({"type": "NavAgent"},)", ""}},
     0,
     "templates/Rival.json: /Rival: a competitor template has no NavAgent (Human[1])"},
    {"RivalWithoutAnimator",
     {{"templates/Rival.json", R"({"type": "Animator", "Controller": "animation/Rival.json"})",
       R"({"type": "AudioSourceComponent"})"}},
     0,
     "templates/Rival.json: /Rival: a competitor template has no Animator (Human[1])"},
    {"RivalAnimatorWithoutController",
     {{"templates/Rival.json", R"(, "Controller": "animation/Rival.json")", ""}},
     0,
     "templates/Rival.json: /Rival: Animator.Controller is not set (Human[1])"},
    {"RivalClipsWithoutGettingUp",
     {{"animation/Events.json", R"("GettingUP")", R"("GetUp")"}},
     0,
     "templates/Rival.json: /Rival: the clips of Animator.Controller animation/Rival.json make no GettingUP event "
     "(Human[1])"},
    {"RivalWithoutBrickSlots",
     {{"templates/Rival.json", R"(["/Rival/B0", "/Rival/B1"])", "[]"}},
     0,
     "templates/Rival.json: /Rival: Competitors.ListBrick is empty (Human[1])"},
    {"RivalBrickSlotNotSet",
     {{"templates/Rival.json", R"(["/Rival/B0", "/Rival/B1"])", R"(["/Rival/B0", null])"}},
     0,
     "templates/Rival.json: /Rival: Competitors.ListBrick[1] is not set (Human[1])"},
    {"TowerPointNotSet",
     {{"templates/SiteB.json", R"("Point_Tower": ["/SiteB/T0"])", R"("Point_Tower": [null])"}},
     0,
     "templates/SiteB.json: /SiteB: level 1: Point_Tower[0] is not set"},
    {"SiteNotTagged",
     {{"templates/SiteA.json", R"("tag": "Building")", R"("tag": "Untagged")"}},
     0,
     "templates/SiteA.json: /SiteA: the building template root is tagged \"Untagged\", not \"Building\""},
};

class LevelCheck : public FlowFixture {
protected:
  std::vector<std::string> check(const std::vector<Edit>& edits, int worldIndex) {
    std::map<std::string, std::string> files = kValidWorld;
    for (const Edit& edit : edits) {
      std::string& text = files.at(edit.file);
      const auto at = text.find(edit.from);
      EXPECT_NE(at, std::string::npos) << edit.file << " has no " << edit.from;
      if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
    }
    for (const auto& [path, text] : files) files_.write(path, text);
    Scene world("World1");
    world.setInert(true);
    loadSceneFile(world, assets_, kScene);
    return levels::checkWorld(world, kScene, worldIndex);
  }
};

TEST_F(LevelCheck, ConsistentWorldHasNoProblems) { EXPECT_THAT(check({}, 0), IsEmpty()); }

class LevelCheckBroken : public LevelCheck, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LevelCheckBroken, ReportsTheBrokenRuleWithFileAndPath) {
  const BrokenCase& broken = GetParam();
  EXPECT_THAT(check(broken.edits, broken.worldIndex), Contains(broken.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelCheckBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sw::test
