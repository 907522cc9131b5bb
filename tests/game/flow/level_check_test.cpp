/*
 * Checks the rules a world scene must meet by taking one small consistent world, damaging it with
 * text edits and comparing the reported lines. Each case goes the same way: the edited files are
 * written to a temporary folder, the scene is loaded through the asset registry, and
 * checkWorldScene returns its problems as text. The same table of broken cases runs twice, once
 * reading the buildings directly and once through a cache of kept facts, and both must agree.
 * Further tests cover the refusal while a scene is being loaded, speeds that are left out or
 * malformed, and a building file that does not exist.
 */
#include "flow/level_check.h"

#include <gmock/gmock.h>

#include <map>

#include "flow/main_game.h"
#include "flow_fixture.h"
#include "platform/data/asset_fact_cache.h"
#include "platform/data/scene_file.h"
#include "source_assets.h"
#include "tools/validate_levels/shipped_worlds.h"

namespace sw::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// The content of the shipped worlds must hold every configuration invariant.
TEST(ShippedLevels, EveryWorldSceneIsConsistent) { EXPECT_THAT(levels::checkShippedWorlds(SW_ASSET_DIR), IsEmpty()); }

// A consistent world of two levels with two characters each; every case breaks one rule.
const std::string kRecord = R"({"ListBuilding": ["templates/SiteA.json", "templates/SiteB.json"],
                         "NumberOfCompetitors": [2, 2],
                         "TypeCharacter": ["Human", "Human"],
                         "IntelligentCompetitors": ["Low", "High"]})";
// Maps each asset path to its text. The parts depend on each other: two characters per level call
// for two Human templates, start points, result rows, materials, colours and stone groups, and for
// two result points at each site, but for one tower point, since the player is not a competitor.
// Rival leads to its controller, that to a clip, and the clip to the four events. The cases below
// find their place by exact text, spaces and line breaks included, so a change of layout here can
// leave an edit without its match.
const std::map<std::string, std::string> kValidWorld = {
    {"templates/SiteA.json", R"({"name": "SiteA", "tag": "Building",
      "components": [{"type": "Building", "ListBricks": ["/SiteA/B0"], "Point_Tower": ["/SiteA/T0"],
                      "Point_Result": ["/SiteA/R0", "/SiteA/R1"]}],
      "children": [{"name": "B0"}, {"name": "T0"}, {"name": "R0"}, {"name": "R1"}]})"},
    {"templates/SiteB.json", R"({"name": "SiteB", "tag": "Building",
      "components": [{"type": "Building", "ListBricks": ["/SiteB/B0"], "Point_Tower": ["/SiteB/T0"],
                      "Point_Result": ["/SiteB/R0", "/SiteB/R1"]}],
      "children": [{"name": "B0"}, {"name": "T0"}, {"name": "R0"}, {"name": "R1"}]})"},
    {"templates/Player.json", R"({"name": "Player", "layer": 9,
      "components": [{"type": "Character"}, {"type": "PlayerController"}]})"},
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
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "MainCamera"}]},
      {"name": "Points", "children": [{"name": "P0"}, {"name": "P1"}]},
      {"name": "Rows", "children": [{"name": "Row0"}, {"name": "Row1"}]},
      {"name": "Levels", "children": [
        {"name": "Level0", "active": false, "children": [
          {"name": "Ground", "components": [{"type": "BoxCollider", "Size": [20, 0.2, 20]},
                                            {"type": "NavArea", "Size": [20, 0.2, 20]}]},
          {"name": "G0", "tag": "Stone"}, {"name": "G1", "tag": "Stone"},
                                                         {"name": "Site", "tag": "Point Building"}]},
        {"name": "Level1", "active": false, "children": [{"name": "G0", "tag": "Stone"}, {"name": "G1", "tag": "Stone"},
                                                         {"name": "Site", "tag": "Point Building"}]}]},
      {"name": "Game", "tag": "MainGame", "components": [{"type": "MainGame",
        "Human": ["templates/Player.json", "templates/Rival.json"],
        "Stickman": ["templates/Player.json"],
        "ListResult": ["/Rows/Row0", "/Rows/Row1"],
        "Levels": ["/Levels/Level0", "/Levels/Level1"],
        "Point_Characters": ["/Points/P0", "/Points/P1"],
        "Colors": [[1, 0, 0], [0, 0, 1]],
        "Materials": ["materials/M.json", "materials/M.json"],
        "LevelSystem": [)" + kRecord +
                               "]}]}]}"}};

// One text replacement: in the file with this asset path, the first occurrence of `from` becomes
// `to`. An empty `to` deletes the text.
struct Edit {
  std::string file, from, to;
};
// A named way to damage the valid world, with a line that the check must then report.
struct BrokenCase {
  // Becomes part of the test's name, so it must be unique in the table and hold just letters,
  // digits or underscores.
  const char* name;
  // Applied in order. An empty list leaves the world valid, for a case in which the world index
  // alone is wrong.
  std::vector<Edit> edits;
  // Zero-based index of the LevelSystem record to check; World1 is index 0.
  int worldIndex;
  std::string expected;  // one of the reported lines
};

// Serves both as the file to edit and as the name that the loader and the check put at the head of
// their messages. It has to stand above the table, because objects in one source file are
// initialized in the order of their definition and the table copies it.
const std::string kScene = "scenes/World1.json";

// Common start of the lines reported at the controller object. Problems found in a template or
// building keep this start and add the field, the asset path and the object inside that asset.
const std::string kGame = "scenes/World1.json: /Game: ";

const BrokenCase kBroken[] = {
    {"NoPlayer",
     {{kScene, "[2, 2]", "[0, 2]"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[0] is 0, but the player needs at least 1"},
    {"MoreCharactersThanTemplates",
     {{kScene, "[2, 2]", "[2, 3]"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[1] is 3, but Human has 2 entries"},
    {"TooFewStickmen",
     {{kScene, R"(["Human", "Human"])", R"(["Human", "Stickman"])"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[1] is 2, but Stickman has 1 entries"},
    {"TooFewStartPoints",
     {{kScene, R"(["/Points/P0", "/Points/P1"])", R"(["/Points/P0"])"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[0] is 2, but Point_Characters has 1 entries"},
    {"StartPointNotSet",
     {{kScene, R"(["/Points/P0", "/Points/P1"])", R"(["/Points/P0", null])"}},
     0,
     kGame + "Point_Characters[1] is not set"},
    {"TooFewMaterials",
     {{kScene, R"(["materials/M.json", "materials/M.json"])", R"(["materials/M.json"])"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[0] is 2, but Materials has 1 entries"},
    {"MaterialNotSet",
     {{kScene, R"(["materials/M.json", "materials/M.json"])", R"(["materials/M.json", null])"}},
     0,
     kGame + "Materials[1] is not set"},
    {"FewerColoursThanMaterials",
     {{kScene, R"(["materials/M.json", "materials/M.json"])",
       R"(["materials/M.json", "materials/M.json", "materials/M.json"])"}},
     0,
     kGame + "Colors has 2 entries, but Materials has 3"},
    {"TooFewResultRows",
     {{kScene, R"(["/Rows/Row0", "/Rows/Row1"])", "[]"}},
     0,
     kGame + "LevelSystem[0].NumberOfCompetitors[1] is 2, but ListResult has 0 entries"},
    {"TooFewStoneGroups",
     {{kScene, R"({"name": "G1", "tag": "Stone"},
                                                         {"name": "Site", "tag": "Point Building"}]}]})",
       R"({"name": "G1"}, {"name": "Site", "tag": "Point Building"}]}]})"}},
     0,
     "scenes/World1.json: /Levels/Level1: LevelSystem[0].NumberOfCompetitors[1] is 2, but Levels[1] holds 1 active "
     "stone groups (tagged \"Stone\")"},
    {"StoneGroupHiddenInsideTheLevel",
     {{kScene, R"({"name": "G1", "tag": "Stone"},
                                                         {"name": "Site", "tag": "Point Building"}]}]})",
       R"({"name": "Hidden", "active": false, "children": [{"name": "G1", "tag": "Stone"}]},
          {"name": "Site", "tag": "Point Building"}]}]})"}},
     0,
     "scenes/World1.json: /Levels/Level1: LevelSystem[0].NumberOfCompetitors[1] is 2, but Levels[1] holds 1 active "
     "stone groups (tagged \"Stone\")"},
    {"LevelRootShown",
     {{kScene, R"({"name": "Level0", "active": false,)", R"({"name": "Level0",)"}},
     0,
     "scenes/World1.json: /Levels/Level0: Levels[0] is active; level roots start hidden and the game shows one"},
    {"LevelRootNotSet",
     {{kScene, R"(["/Levels/Level0", "/Levels/Level1"])", R"(["/Levels/Level0", null])"}},
     0,
     kGame + "Levels[1] is not set"},
    {"NoLevels", {{kScene, R"(["/Levels/Level0", "/Levels/Level1"])", "[]"}}, 0, kGame + "Levels is empty"},
    {"LevelWithoutBuildingMarker",
     {{kScene, R"({"name": "G1", "tag": "Stone"},
                                                         {"name": "Site", "tag": "Point Building"}]}]})",
       R"({"name": "G1", "tag": "Stone"}, {"name": "Site"}]}]})"}},
     0,
     "scenes/World1.json: /Levels/Level1: Levels[1] holds 0 active markers tagged \"Point Building\", not 1"},
    {"LevelWithTwoBuildingMarkers",
     {{kScene, R"({"name": "Site", "tag": "Point Building"}]},)",
       R"({"name": "Site", "tag": "Point Building"}, {"name": "Other", "tag": "Point Building"}]},)"}},
     0,
     "scenes/World1.json: /Levels/Level0: Levels[0] holds 2 active markers tagged \"Point Building\", not 1"},
    {"BuildingMarkerOutsideTheLevels",
     {{kScene, R"({"name": "Points", )", R"({"name": "Marker", "tag": "Point Building"}, {"name": "Points", )"}},
     0,
     "scenes/World1.json: /Marker: a marker tagged \"Point Building\" outside the level roots is taken for every "
     "level's"},
    {"TooFewTowerPoints",
     {{"templates/SiteB.json", R"("Point_Tower": ["/SiteB/T0"])", R"("Point_Tower": [])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: Building.Point_Tower has 0 entries, but "
             "LevelSystem[0].NumberOfCompetitors[1] is 2, 1 competitors"},
    {"TooFewResultPoints",
     {{"templates/SiteB.json", R"(["/SiteB/R0", "/SiteB/R1"])", R"(["/SiteB/R0"])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: Building.Point_Result has 1 entries, but "
             "LevelSystem[0].NumberOfCompetitors[1] is 2"},
    {"PreviousSiteTooFewResultPoints",
     {{"templates/SiteA.json", R"(["/SiteA/R0", "/SiteA/R1"])", R"(["/SiteA/R0"])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[0]: templates/SiteA.json: /SiteA: Building.Point_Result has 1 entries, but "
             "the next level starts its characters there and LevelSystem[0].NumberOfCompetitors[1] is 2"},
    {"SamePaletteText",
     {{kScene, "[[1, 0, 0], [0, 0, 1]]", "[[1, 0, 0], [1, 0, 0.0001]]"}},
     0,
     kGame + "Colors[0] and Colors[1] are both RGBA(1.000, 0.000, 0.000, 1.000)"},
    {"OnePaletteColourManyTimes",
     {{kScene, "[[1, 0, 0], [0, 0, 1]]", "[[1, 0, 0], [0, 0, 1], [1, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 0]]"}},
     0,
     kGame + "Colors[0] and Colors[2] are both RGBA(1.000, 0.000, 0.000, 1.000) (and 2 more entries)"},
    {"SiteWithoutBricks",
     {{"templates/SiteB.json", R"("ListBricks": ["/SiteB/B0"], )", ""}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: Building.ListBricks is empty: the race "
             "would be over before a brick is laid"},
    {"GroundScaledToNothing",
     {{kScene, R"({"name": "Ground", "components")", R"({"name": "Ground", "scale": [1, 0, 1], "components")"}},
     0,
     "scenes/World1.json: /Levels/Level0/Ground: Levels[0] ground: its scale is (1, 0, 1); a ground scaled to "
     "nothing cannot be walked on"},
    {"GroundColliderOfNoSize",
     {{kScene, R"({"type": "BoxCollider", "Size": [20, 0.2, 20]})", R"({"type": "BoxCollider", "Size": [0, 0, 0]})"}},
     0,
     "scenes/World1.json: /Levels/Level0/Ground: Levels[0] ground: BoxCollider.Size is (0, 0, 0), which holds no one "
     "up"},
    {"GroundAreaOfNoSize",
     {{kScene, R"({"type": "NavArea", "Size": [20, 0.2, 20]})", R"({"type": "NavArea", "Size": [20, 0.2, 0]})"}},
     0,
     "scenes/World1.json: /Levels/Level0/Ground: Levels[0] ground: NavArea.Size is (20, 0.2, 0), which has no area"},
    {"ShortLevelArray",
     {{kScene, R"("IntelligentCompetitors": ["Low", "High"])", R"("IntelligentCompetitors": ["Low"])"}},
     0,
     kGame + "LevelSystem[0].IntelligentCompetitors has 1 entries, but Levels has 2"},
    {"CompetitorsStandStill",
     {{kScene, R"("IntelligentCompetitors": ["Low", "High"])", R"("IntelligentCompetitors": ["Low", "High"],
                                                                  "CompetitorSpeed": [5, 0])"}},
     0,
     kGame + "LevelSystem[0].CompetitorSpeed[1] is 0, but a competitor runs at more than 0 and at most 12 m/s"},
    {"CompetitorsRunBackwards",
     {{kScene, R"("IntelligentCompetitors": ["Low", "High"])", R"("IntelligentCompetitors": ["Low", "High"],
                                                                  "CompetitorSpeed": [-4.5])"}},
     0,
     kGame + "LevelSystem[0].CompetitorSpeed[0] is -4.5, but a competitor runs at more than 0 and at most 12 m/s"},
    {"CompetitorsTooFast",
     {{kScene, R"("IntelligentCompetitors": ["Low", "High"])", R"("IntelligentCompetitors": ["Low", "High"],
                                                                  "CompetitorSpeed": [5, 12.5, 3])"}},
     0,
     kGame + "LevelSystem[0].CompetitorSpeed[1] is 12.5, but a competitor runs at more than 0 and at most 12 m/s"},
    {"ShortListBuilding",
     {{kScene, R"(["templates/SiteA.json", "templates/SiteB.json"])", R"(["templates/SiteA.json"])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding has 1 entries, but Levels has 2"},
    {"SiteNotSet",
     {{kScene, R"(["templates/SiteA.json", "templates/SiteB.json"])", R"(["templates/SiteA.json", null])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1] is not set"},
    {"SiteWithoutBuilding",
     {{"templates/SiteB.json",
       R"([{"type": "Building", "ListBricks": ["/SiteB/B0"], "Point_Tower": ["/SiteB/T0"],
                      "Point_Result": ["/SiteB/R0", "/SiteB/R1"]}])",
       "[]"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: the root carries no Building"},
    {"EmptyLevelSystem",
     {{kScene, "\"LevelSystem\": [" + kRecord + "]", "\"LevelSystem\": []"}},
     0,
     kGame + "LevelSystem has 0 entries, world index 0 needs at least 1"},
    {"NoRecordForWorld", {}, 1, kGame + "LevelSystem has 1 entries, world index 1 needs at least 2"},
    {"PlayerOnWrongLayer",
     {{"templates/Player.json", R"("layer": 9)", R"("layer": 10)"}},
     0,
     kGame + "Human[0]: templates/Player.json: /Player: the player's template is on layer 10, not 9"},
    {"CompetitorSlotHoldsThePlayer",
     {{kScene, R"(["templates/Player.json", "templates/Rival.json"])",
       R"(["templates/Player.json", "templates/Player.json"])"}},
     0,
     kGame + "Human[1]: templates/Player.json: /Player: a competitor's template carries no Competitors"},
    {"TemplateNotSet",
     {{kScene, R"(["templates/Player.json", "templates/Rival.json"])", R"(["templates/Player.json", null])"}},
     0,
     kGame + "Human[1] is not set"},
    {"RivalOnWrongLayer",
     {{"templates/Rival.json", R"("layer": 10)", R"("layer": 9)"}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: a competitor's template is on layer 9, not 10"},
    {"PlayerWithoutCharacter",
     {{"templates/Player.json", R"({"type": "Character"}, )", ""}},
     0,
     kGame + "Human[0]: templates/Player.json: /Player: the player's template carries no Character"},
    {"PlayerWithoutController",
     {{"templates/Player.json", R"(, {"type": "PlayerController"})", ""}},
     0,
     kGame + "Human[0]: templates/Player.json: /Player: the player's template carries no PlayerController"},
    {"RivalWithoutAgent",
     {{"templates/Rival.json", R"({"type": "NavAgent"},)", ""}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: a competitor's template has no NavAgent"},
    {"RivalWithoutAnimator",
     {{"templates/Rival.json", R"({"type": "Animator", "Controller": "animation/Rival.json"})",
       R"({"type": "AudioSourceComponent"})"}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: a competitor's template has no Animator"},
    {"RivalAnimatorWithoutController",
     {{"templates/Rival.json", R"(, "Controller": "animation/Rival.json")", ""}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: Animator.Controller is not set"},
    {"RivalClipsWithoutGettingUp",
     {{"animation/Events.json", R"("GettingUP")", R"("GetUp")"}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: the clips of Animator.Controller animation/Rival.json make no "
             "GettingUP event"},
    {"RivalWithoutBrickSlots",
     {{"templates/Rival.json", R"(["/Rival/B0", "/Rival/B1"])", "[]"}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: Competitors.ListBrick is empty"},
    {"RivalBrickSlotNotSet",
     {{"templates/Rival.json", R"(["/Rival/B0", "/Rival/B1"])", R"(["/Rival/B0", null])"}},
     0,
     kGame + "Human[1]: templates/Rival.json: /Rival: Competitors.ListBrick[1] is not set"},
    {"TowerPointNotSet",
     {{"templates/SiteB.json", R"("Point_Tower": ["/SiteB/T0"])", R"("Point_Tower": [null])"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: Building.Point_Tower[0] is not set"},
    {"SiteNotTagged",
     {{"templates/SiteA.json", R"("tag": "Building")", R"("tag": "Untagged")"}},
     0,
     kGame + "LevelSystem[0].ListBuilding[0]: templates/SiteA.json: /SiteA: the root is tagged \"Untagged\", not "
             "\"Building\""},
    {"ControllerNotTagged",
     {{kScene, R"({"name": "Game", "tag": "MainGame",)", R"({"name": "Game",)"}},
     0,
     kGame + "the MainGame object is tagged \"Untagged\", not \"MainGame\""},
    {"ControllerInactive",
     {{kScene, R"({"name": "Game", "tag": "MainGame",)", R"({"name": "Game", "tag": "MainGame", "active": false,)"}},
     0,
     kGame + "the MainGame object is inactive"},
    {"TwoControllers",
     {{kScene, R"({"name": "Points", )", R"({"name": "Spare", "tag": "MainGame", "components": [{"type": "MainGame"}]},
                                          {"name": "Points", )"}},
     0,
     "scenes/World1.json: /: 2 MainGame components, a world scene needs exactly 1"},
    {"TwoControllersOnOneObject",
     {{kScene, R"("components": [{"type": "MainGame",)",
       R"("components": [{"type": "MainGame"}, {"type": "MainGame",)"}},
     0,
     "scenes/World1.json: /: 2 MainGame components, a world scene needs exactly 1"},
    {"NoCamera",
     {{kScene, R"("tag": "MainCamera", )", ""}},
     0,
     "scenes/World1.json: /: no active object tagged \"MainCamera\" carries MainCamera"},
};

// Adds to the flow fixture the one step these tests share: write a world, load it and return what
// the check says about it.
class LevelCheck : public FlowFixture {
protected:
  // Works on a copy of the valid world, so edits never pile up from one call to the next. It does
  // not clear assets_; a test that calls it again and wants the files read afresh has to do that
  // first.
  std::vector<std::string> check(const std::vector<Edit>& edits, int worldIndex) {
    std::map<std::string, std::string> files = kValidWorld;
    for (const Edit& edit : edits) {
      // With at(), a mistyped path throws, where operator[] would quietly add an empty file and
      // leave the intended one unedited.
      std::string& text = files.at(edit.file);
      const auto at = text.find(edit.from);
      // An edit that no longer matches must fail by name. Otherwise the case would check an
      // undamaged world and its failure would point at the check instead of the table.
      EXPECT_NE(at, std::string::npos) << edit.file << " has no " << edit.from;
      // Guards the replacement, because std::string::replace throws when given npos as its
      // position.
      if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
    }
    // Writes the unedited files too, which restores what an earlier call in the same test had
    // damaged.
    for (const auto& [path, text] : files) files_.write(path, text);
    Scene world("World1");
    world.setInert(true);
    loadSceneFile(world, assets_, kScene);
    // The index is passed separately from the scene's name, so World1 can be checked as if it were
    // the second world and found to lack a record.
    return checkWorldScene(world, kScene, worldIndex);
  }
};

// The counterpart to the broken cases: those accept extra lines beside the expected one, so a rule
// that complained about a sound world would show up here and not there.
TEST_F(LevelCheck, ConsistentWorldHasNoProblems) { EXPECT_THAT(check({}, 0), IsEmpty()); }

// The competitors' speed is the one per-level list a world may leave out or keep short: a level
// without an entry keeps its templates' speed.
TEST_F(LevelCheck, CompetitorSpeedsMayCoverSomeLevelsOrNone) {
  // No entry at all, one for the first level alone, and one for each level. The 12 also shows that
  // the upper limit is itself allowed, and 0.5 that a speed below 1 is, as long as it is above 0.
  for (const char* speeds : {"[]", "[12]", "[0.5, 7]"})
    EXPECT_THAT(check({{kScene, R"("IntelligentCompetitors": ["Low", "High"])",
                        std::string(R"("IntelligentCompetitors": ["Low", "High"], "CompetitorSpeed": )") + speeds}},
                      0),
                IsEmpty())
        << speeds;
}

// A speed that is no number is refused as the file is read, naming the file, object and field.
TEST_F(LevelCheck, ACompetitorSpeedThatIsNoNumberIsRefusedAtItsField) {
  // The scene refers to templates, materials and buildings by path, so these must be on disk even
  // though the scene's own text is handed over from memory below.
  for (const auto& [path, text] : kValidWorld) files_.write(path, text);
  std::string scene = kValidWorld.at(kScene);
  const std::string grades = R"("IntelligentCompetitors": ["Low", "High"])";
  // Adds the speed list behind the grades. The first entry is a proper number, so the error has to
  // name index 1 and not just the list.
  scene.replace(scene.find(grades), grades.size(), grades + R"(, "CompetitorSpeed": [5, "fast"])");
  Scene world("World1");
  world.setInert(true);
  try {
    loadSceneText(world, assets_, scene, kScene);
    // Reached when the load did not throw; without it the test would pass with no check made at
    // all.
    ADD_FAILURE() << "a speed of \"fast\" was read";
  } catch (const DataError& e) {
    // Compares the whole message, since the path down to the list index is what leads a level
    // author to the mistake.
    EXPECT_STREQ(e.what(), "scenes/World1.json: /Game: MainGame.LevelSystem[0].CompetitorSpeed[1]: expected a number");
  }
}

// The game's check at load: a scene named for a world must be one, whatever else it holds.
TEST_F(LevelCheck, OnlyAWorldSceneMustHoldItsController) {
  // Holds a proper tagged camera, so the missing controller is the one thing the expected message
  // has to name.
  const std::string camera =
      R"({"objects": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "MainCamera"}]}]})";
  // A name that begins with "World" counts as a world, so "World" and "WorldMap" are refused like
  // "World1", while "Demo" opens.
  for (const char* name : {"World1", "World", "WorldMap", "Demo"}) {
    Scene scene(name);
    const bool world = std::string(name).starts_with("World");
    try {
      // Each scene is loaded under the same path, which shows that the decision follows the
      // scene's name and not its file. The last argument is the check that the loader runs, and it
      // refuses by throwing DataError.
      loadSceneText(scene, assets_, camera, kScene, refuseUnplayableWorld);
      // Runs when the load went through, which is right for "Demo" alone. The catch below holds
      // the opposite expectation, so each name is checked on whichever way it takes.
      EXPECT_FALSE(world) << name << " was opened without a controller";
    } catch (const DataError& e) {
      EXPECT_TRUE(world) << name;
      EXPECT_STREQ(e.what(), "scenes/World1.json: /: 0 MainGame components, a world scene needs exactly 1");
    }
  }
}

// Takes its parameter through WithParamInterface because LevelCheck is already a test class;
// TestWithParam would bring in a second ::testing::Test base. LevelCheck itself stays free of
// parameters for the plain tests.
class LevelCheckBroken : public LevelCheck, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LevelCheckBroken, ReportsTheBrokenRuleWithFileAndPath) {
  const BrokenCase& broken = GetParam();
  // Asks for the expected line among those reported, as one edit can break several rules. SiteA
  // with a single result point, for example, is short both for its own two characters and for the
  // two that start the next level there. The line itself must match exactly.
  EXPECT_THAT(check(broken.edits, broken.worldIndex), Contains(broken.expected));
}

// The case name stands in for the default running number, so a failure can be traced to its table
// entry. It also goes into the name of the temporary folder, which keeps the cases apart on disk.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCheckBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

// The game keeps what the check found in each building by the building's text, so that a start
// reads only the buildings it shows: kept facts must report exactly what reading the buildings does.
class LevelCheckKeptFacts : public LevelCheckBroken {
protected:
  // Runs check() as a fresh start of the game would, with nothing in memory but with the facts
  // kept from earlier calls. The cache is provided for this call and taken back before returning,
  // so a plain check() reads the buildings directly.
  std::vector<std::string> checkKeeping(const std::vector<Edit>& edits, int worldIndex) {
    engine_.provide(&kept_);
    assets_.clear();  // a new start: nothing read yet
    auto lines = check(edits, worldIndex);
    // The type is spelled out because it cannot be deduced from nullptr.
    engine_.provide<AssetFactCache>(nullptr);
    return lines;
  }
  // Lives as long as the fixture, so a second checkKeeping() finds what the first one stored. Its
  // folder lies inside the temporary one and is removed with it.
  AssetFactCache kept_{files_.root() + "/kept"};
};

TEST_P(LevelCheckKeptFacts, KeptFactsReportWhatTheBuildingsHold) {
  const BrokenCase& broken = GetParam();
  // The reference result, taken while no cache is provided. The two calls after it must match it
  // line for line and in the same order, which is stricter than finding the expected line.
  const std::vector<std::string> read = check(broken.edits, broken.worldIndex);
  EXPECT_EQ(checkKeeping(broken.edits, broken.worldIndex), read);  // found and kept
  EXPECT_EQ(checkKeeping(broken.edits, broken.worldIndex), read);  // from the kept facts
}

// Uses the same table as the plain run, so a new broken case is tested against the kept facts
// without further work.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCheckKeptFacts, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

// Goes through three starts over one cache: the first fills it, the second must manage without
// opening a building, and the third meets a building whose text has changed.
TEST_F(LevelCheck, KeptFactsLeaveTheBuildingsUnreadAndFollowTheirChanges) {
  AssetFactCache kept(files_.root() + "/kept");
  engine_.provide(&kept);
  // Fills the cache; the valid world gives no lines, so what is kept is the facts of two sound
  // buildings.
  EXPECT_THAT(check({}, 0), IsEmpty());
  assets_.clear();
  // Writes the same texts again, so the kept facts still apply to the buildings on disk.
  for (const auto& [path, text] : kValidWorld) files_.write(path, text);
  Scene world("World1");
  world.setInert(true);
  // The check runs inside the load here, as it does in the game. A problem would throw and end the
  // test, so getting past this line already shows that the kept facts were accepted.
  loadSceneFile(world, assets_, kScene, refuseUnplayableWorld);
  const MainGame* game = nullptr;
  // Walks the scene's objects and keeps the first controller found; the test before the assignment
  // stops later objects from overwriting it with null.
  for (const GameObject* object : world.objects())
    if (!game) game = object->getComponent<MainGame>();
  // Stops the test here if there is no controller, since the loop below reads through the pointer.
  ASSERT_NE(game, nullptr);
  // The list holds each building as a path that is read on demand, so read() tells whether
  // anything has opened it. Both must still be unread although the check has just passed judgement
  // on them.
  for (const DeferredAsset<Template>& site : game->LevelSystem.at(0).ListBuilding)
    EXPECT_FALSE(site.read()) << site.path() << " was read for the check";

  // A building changed since: its new problem is found, not the kept facts' silence.
  assets_.clear();
  // The cache is still provided and knows SiteB as sound. With its tower point gone the text
  // differs from the one the facts were kept for, so the building has to be read again and
  // reported.
  EXPECT_THAT(check({{"templates/SiteB.json", R"("Point_Tower": ["/SiteB/T0"])", R"("Point_Tower": [])"}}, 0),
              Contains(kGame + "LevelSystem[0].ListBuilding[1]: templates/SiteB.json: /SiteB: Building.Point_Tower "
                               "has 0 entries, but LevelSystem[0].NumberOfCompetitors[1] is 2, 1 competitors"));
}

TEST_F(LevelCheck, ABuildingThatCannotBeReadIsReportedAtItsField) {
  // Points the second level at a file that is never written, while the first level's building
  // stays intact.
  const auto lines = check({{kScene, R"(["templates/SiteA.json", "templates/SiteB.json"])",
                             R"(["templates/SiteA.json", "templates/Gone.json"])"}},
                           0);
  // Exactly one line: a building that cannot be read must not also be reported for missing bricks
  // or points. The assertion also protects the access to lines[0] below.
  ASSERT_EQ(lines.size(), 1u);
  // Fixes the message up to "cannot open" and leaves the rest free, so the test does not depend on
  // how the failure to open is worded.
  EXPECT_THAT(lines[0],
              ::testing::StartsWith(kGame + "LevelSystem[0].ListBuilding[1]: templates/Gone.json: cannot open "));
}

}  // namespace
}  // namespace sw::test
