/*
 * Feeds broken scene texts to loadSceneText and demands the exact message of the resulting
 * DataError, then checks that no object is left in the scene and no creation was recorded. The
 * cases sit in one table, whose rows also carry the template files to write into the temporary
 * folder before loading. A separate test loads a scene nested exactly to the limit, the
 * counterpart of the row that goes one level past it.
 */
#include <gtest/gtest.h>

#include <map>

#include "asset_folder.h"
#include "loader_setup.h"
#include "platform/data/scene_file.h"
#include "test_types.h"

namespace sw::test {
namespace {

// `levels` objects, each the only child of the one before.
std::string nestedScene(int levels) {
  // Opens all levels first and then closes them, so the brackets match for any count; zero levels
  // gives an empty object list.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

struct BadFile {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores. The test also picks the file name by it.
  std::string label;
  std::string text;
  std::string expected;  // "<root>" stands for the assets folder
  // Asset path to file text; rows that leave it out get an empty map and write nothing.
  std::map<std::string, std::string> templates;
};

// GoogleTest finds this by argument type and prints the label in its reports instead of the raw
// bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.label; }

// Messages read from the outside in: scene file, object path, field, and for a template the same
// again inside it. An object without a name is shown by its index, as in /A/[0]. The column in the
// first row follows from its text: 13 characters are read, so the input ends at column 14. In the
// row with a NUL, templates/One.json does exist, so a path cut short at the NUL would load and
// fail the case. "Top" and "Top/" are two JSON keys for one child, which is why the second is
// refused.
std::vector<BadFile> badFiles() {
  // Left open inside the component: a row appends its field and then closes component, list,
  // object, list and file with }]}]}.
  const std::string stone = R"({"objects": [{"name": "A", "components": [{"type": "Stone", )";
  std::string deepPath;
  // One level more than the 64 allowed. The path has 65 steps because the error names the first
  // object beyond the limit, matching nestedScene(65) below.
  for (int i = 0; i < 65; ++i) deepPath += "/N";
  return {
      {"NotJson", R"({"objects": [)",
       "scenes/Bad.json: not valid JSON: parse error at line 1, column 14: "
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"NumberOutOfRange", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})",
       "scenes/Bad.json: not valid JSON: \"objects/0/position/1\": number overflow parsing '1e999'"},
      {"RootNotAnObject", "[]", R"(scenes/Bad.json: expected an object with "objects")"},
      {"ObjectsNotAList", R"({"objects": {}})", R"(scenes/Bad.json: "objects": expected a list)"},
      {"UnknownFileProperty", R"({"objects": [], "version": 2})", R"(scenes/Bad.json: unknown property "version")"},
      {"UnknownObjectProperty", R"({"objects": [{"name": "A", "colour": 1}]})",
       R"(scenes/Bad.json: /A: unknown property "colour")"},
      {"ObjectNotAnObject", R"({"objects": [{"name": "A", "children": [3]}]})",
       "scenes/Bad.json: /A/[0]: expected an object"},
      {"UnknownComponentType", R"({"objects": [{"name": "A", "components": [{"type": "Brick"}]}]})",
       "scenes/Bad.json: /A: unknown component type Brick"},
      {"UnknownField", stone + R"("Colour": "red"}]}]})", "scenes/Bad.json: /A: Stone.Colour: unknown field"},
      {"WrongFieldType",
       R"({"objects": [{"name": "Levels", "children": [{"name": "Level2", "children": [
           {"name": "StoneGroup3", "components": [{"type": "Stone", "CodeColor": 3}]}]}]}]})",
       "assets/scenes/World1.json: /Levels/Level2/StoneGroup3: Stone.CodeColor: expected a text"},
      {"IntegerGivenAFraction", stone + R"("Hits": 1.5}]}]})", "scenes/Bad.json: /A: Stone.Hits: expected an integer"},
      {"EnabledNotABool", stone + R"("enabled": 1}]}]})", "scenes/Bad.json: /A: Stone.enabled: expected true or false"},
      {"LayerTooHigh", R"({"objects": [{"name": "A", "layer": 32}]})",
       R"(scenes/Bad.json: /A: "layer": expected an integer 0..31)"},
      {"LayerNegative", R"({"objects": [{"name": "A", "layer": -1}]})",
       R"(scenes/Bad.json: /A: "layer": expected an integer 0..31)"},
      {"PositionTooShort", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "scenes/Bad.json: /A: transform: expected [x, y, z]"},
      {"ListElementOfWrongType", stone + R"("Neighbours": [null, "/A", 5]}]}]})",
       "scenes/Bad.json: /A: Stone.Neighbours[2]: expected an object path or null"},
      {"RecordFieldInAList", stone + R"("Path": [{}, {"Wait": "long"}]}]}]})",
       "scenes/Bad.json: /A: Stone.Path[1].Wait: expected a number"},
      {"UnknownRecordField", stone + R"("Path": [{"Speed": 1}]}]}]})",
       "scenes/Bad.json: /A: Stone.Path[0].Speed: unknown field"},
      {"EnumValueNotInTheList", stone + R"("Shape": "Pyramid"}]}]})",
       "scenes/Bad.json: /A: Stone.Shape: expected one of Cube, Sphere, Wedge"},
      {"ColourWithTwoValues", stone + R"("Tint": [1, 0]}]}]})",
       "scenes/Bad.json: /A: Stone.Tint: expected [r, g, b, a]"},
      {"ReferenceToMissingObject", stone + R"("Partner": "/A/Ghost"}]}]})",
       "scenes/Bad.json: /A: Stone.Partner: no object at /A/Ghost"},
      {"ReferenceInAListToMissingObject", stone + R"("Path": [{"Look": "/A"}, {"Look": "/Nowhere"}]}]}]})",
       "scenes/Bad.json: /A: Stone.Path[1].Look: no object at /Nowhere"},
      {"ComponentReferenceWithoutThatComponent",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Target": "/B"}]}, {"name": "B"}]})",
       "scenes/Bad.json: /A: Mover.Target: the object at /B has no component of the referenced type"},
      {"MissingTemplateFile", R"({"objects": [{"name": "Inst", "template": "templates/Missing.json"}]})",
       R"(scenes/Bad.json: /Inst: "template": templates/Missing.json: cannot open <root>/templates/Missing.json)"},
      {"TemplatePathLeavingTheAssets", R"({"objects": [{"name": "Inst", "template": "templates/../../secret.json"}]})",
       R"(scenes/Bad.json: /Inst: "template": asset path must not contain empty, '.' or '..' steps: templates/../../secret.json)"},
      {"AbsoluteTemplatePath", R"({"objects": [{"name": "Inst", "template": "/etc/passwd"}]})",
       R"(scenes/Bad.json: /Inst: "template": asset path must be relative to the assets folder: /etc/passwd)"},
      {"TemplatePathWithNul",
       R"({"objects": [{"name": "Inst", "template": "templates/One.json\u0000.txt"}]})",
       R"(scenes/Bad.json: /Inst: "template": asset path must not contain control characters)",
       {{"templates/One.json", R"({"name": "One"})"}}},
      {"AssetFieldPathWithDotDot", stone + R"("Spawn": "../x.json"}]}]})",
       "scenes/Bad.json: /A: Stone.Spawn: asset path must not contain empty, '.' or '..' steps: ../x.json"},
      {"TemplateIncludingItself",
       R"({"objects": [{"name": "Inst", "template": "templates/Loop.json"}]})",
       R"(scenes/Bad.json: /Inst: "template": templates/Loop.json: /Loop/Again: "template": templates/Loop.json: the asset refers to itself)",
       {{"templates/Loop.json",
         R"({"name": "Loop", "children": [{"name": "Again", "template": "templates/Loop.json"}]})"}}},
      {"ErrorInsideATemplate",
       R"({"objects": [{"name": "Inst", "template": "templates/Broken.json"}]})",
       R"(scenes/Bad.json: /Inst: "template": templates/Broken.json: /Broken: Stone.Hits: expected an integer)",
       {{"templates/Broken.json", R"({"name": "Broken", "components": [{"type": "Stone", "Hits": "many"}]})"}}},
      {"OverrideOfMissingChild",
       R"({"objects": [{"name": "Inst", "template": "templates/One.json", "overrides": {"Roof": {"active": false}}}]})",
       R"(scenes/Bad.json: /Inst: "overrides": no child at Roof)",
       {{"templates/One.json", R"({"name": "One"})"}}},
      {"OverrideOfMissingComponent",
       R"({"objects": [{"name": "Inst", "template": "templates/One.json", "overrides": {"": {"Stone.Hits": 2}}}]})",
       "scenes/Bad.json: /Inst/: no Stone component to override",
       {{"templates/One.json", R"({"name": "One"})"}}},
      {"OverrideOfTheSameChildTwice",
       R"({"objects": [{"name": "Inst", "template": "templates/Pair.json",
           "overrides": {"Top": {"Stone.Neighbours": ["/W"]}, "Top/": {"Stone.Neighbours": ["/W", "/W"]}}},
          {"name": "W"}]})",
       R"(scenes/Bad.json: /Inst: "overrides": Top/ names an object overridden already)",
       {{"templates/Pair.json",
         R"({"name": "Pair", "children": [{"name": "Top", "components": [{"type": "Stone"}]}]})"}}},
      {"OverridesWithoutTemplate", R"({"objects": [{"name": "A", "overrides": {}}]})",
       R"(scenes/Bad.json: /A: "overrides" needs a "template")"},
      {"NestingDeeperThanTheLimit", nestedScene(65),
       "scenes/Bad.json: " + deepPath + ": objects nested deeper than 64 levels"},
  };
}

// Each case gets a new folder, registry and scene from LoaderSetup, whose constructor also clears
// creations(), so what the test finds there comes from its own load.
class BadSceneFileTest : public ::testing::TestWithParam<BadFile>, protected LoaderSetup {};

TEST_P(BadSceneFileTest, IsRefusedWithAMessageNamingFileObjectAndField) {
  const BadFile& bad = GetParam();
  for (const auto& [path, text] : bad.templates) folder.write(path, text);
  std::string expected = bad.expected;
  // The folder's name is random, so the table cannot spell it out. Only the first <root> is
  // replaced, and 6 is the length of that mark.
  if (auto at = expected.find("<root>"); at != std::string::npos) expected.replace(at, 6, folder.root());
  // Only a name for the messages: the text is passed in directly and no such file is written. The
  // one case with another name shows that the given path is repeated unchanged, "assets/"
  // included.
  std::string file = bad.label == "WrongFieldType" ? "assets/scenes/World1.json" : "scenes/Bad.json";

  try {
    loadSceneText(scene, assets, bad.text, file);
    // Returns from the test, so the checks after the catch run only for a refused file. An
    // exception of another type is not caught here and fails the case as well.
    FAIL() << "loaded without an error";
  } catch (const DataError& e) {
    // The whole message is compared, so any change to the loader's wording has to be made in the
    // table too.
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // A refused file leaves nothing behind and creates nothing.
  EXPECT_TRUE(scene.objects().empty());
  EXPECT_TRUE(creations().empty());
}

// The outer param is GoogleTest's description of the case, and its own param is the BadFile whose
// label names the test.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneFileTest, ::testing::ValuesIn(badFiles()),
                         [](const auto& param) { return param.param.label; });

// Guards against a limit that is off by one. The scene has no templates or components, so neither
// registered test types nor a real assets folder are needed.
TEST(SceneFileDepthTest, NestingUpToTheLimitLoads) {
  AssetRegistry assets("unused");
  Scene scene("deep");
  loadSceneText(scene, assets, nestedScene(kMaxObjectDepth), "scenes/Deep.json");
  // objects() counts nested objects as well, and nestedScene makes one per level.
  EXPECT_EQ(scene.objects().size(), static_cast<std::size_t>(kMaxObjectDepth));
}

}  // namespace
}  // namespace sw::test
