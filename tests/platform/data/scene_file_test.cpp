/*
 * Loads scene texts into a Scene and checks what comes out: the objects, their fields, the
 * references between them, and when their creation ran. The JSON goes through loadSceneText, which
 * reads templates from the fixture's temporary folder, so a test writes its template files before
 * it loads a text naming them. Results are then looked up by object path, while creations() holds
 * a record of each creation with the values seen at that moment. The later tests take a loaded
 * scene back out again, as a saved template, as a dump and as a hash.
 */
#include "platform/data/scene_file.h"

#include <gtest/gtest.h>

#include "approx.h"
#include "asset_folder.h"
#include "loader_setup.h"
#include "test_types.h"

namespace sw::test {
namespace {

// googletest builds a new fixture for each test, so each starts with its own folder and empty
// scene, and with the shared creation log cleared by LoaderSetup.
class SceneFileTest : public ::testing::Test, protected LoaderSetup {};

// Throws instead of returning null, so a wrong path fails the test with that path in the message
// and callers can use the result at once.
Stone& stoneAt(const Scene& scene, const std::string& path) {
  GameObject* obj = scene.find(path);
  if (!obj) throw std::runtime_error("no object at " + path);
  Stone* stone = obj->getComponent<Stone>();
  if (!stone) throw std::runtime_error("no Stone at " + path);
  return *stone;
}

// Equal JSON, numbers within a small tolerance (rotations pass through Euler angles).
void expectJsonNear(const Json& expected, const Json& actual, const std::string& at = "") {
  // Numbers come before the type check because 1 and 1.0 are different JSON types, and a value
  // that went through a float field may come back as the other one.
  if (expected.is_number() && actual.is_number()) {
    EXPECT_NEAR(expected.get<double>(), actual.get<double>(), 1e-4) << at;
    return;
  }
  // A failed ASSERT leaves just this call, so the callers above it still go on to compare the
  // siblings.
  ASSERT_EQ(expected.type(), actual.type()) << at << ": " << actual.dump();
  if (expected.is_object()) {
    // With equal sizes, finding each expected key also proves that there are no extra ones.
    ASSERT_EQ(expected.size(), actual.size()) << at << ": " << actual.dump();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      ASSERT_TRUE(actual.contains(it.key())) << at << "." << it.key();
      expectJsonNear(it.value(), actual[it.key()], at + "." + it.key());
    }
  } else if (expected.is_array()) {
    ASSERT_EQ(expected.size(), actual.size()) << at;
    for (std::size_t i = 0; i < expected.size(); ++i)
      expectJsonNear(expected[i], actual[i], at + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(expected, actual) << at;
  }
}

// Seven objects, three of them with a Stone. First refers to Last and Other, which come later in
// the text, Inner is active itself but sits under the inactive Hidden, and Last is an active
// object whose component is disabled. First's Spawn names Tower.json, so tests using this text
// write that file first.
constexpr const char* kNestedScene = R"js({"objects": [
  {"name": "Level", "tag": "World", "layer": 2, "position": [10, 0, 0],
   "components": [{"type": "Mover", "Speed": 2.5, "Target": "/Level/Row/Last"}],
   "children": [
     {"name": "Row", "position": [0, 1, 0], "scale": [2, 2, 2], "children": [
       {"name": "First", "position": [1, 0, 0], "rotation": [0, 90, 0], "components": [
         {"type": "Stone", "CodeColor": "RGBA(1.000, 0.000, 0.000, 1.000)", "Shape": "Wedge", "Hits": -3,
          "Mass": 1.5, "Glows": true, "Size": [1, 2], "Offset": [1, 2, 3], "Tilt": [0, 0, 90],
          "Tint": [0.5, 0.25, 1], "Partner": "/Level/Row/Last", "Neighbours": ["/Level", null, "/Other"],
          "Path": [{"At": [1, 1, 1], "Wait": 0.5, "Look": "/Other"}], "Counts": [4, 5],
          "Spawn": "templates/Tower.json"}]},
       {"name": "Hidden", "active": false, "children": [{"name": "Inner", "components": [{"type": "Stone"}]}]},
       {"name": "Last", "components": [{"type": "Stone", "enabled": false, "CodeColor": "blue"}]}]}]},
  {"name": "Other", "tag": "Goal"}]})js";

// Base refers to Top by a path that starts at the template's own root name, which has to be
// carried over to each copy, whatever the copy is called.
constexpr const char* kTowerTemplate = R"({"name": "Tower", "children": [
  {"name": "Top", "position": [0, 3, 0], "components": [{"type": "Stone", "CodeColor": "grey", "Hits": 1}]},
  {"name": "Base", "components": [{"type": "Stone", "CodeColor": "stone", "Partner": "/Tower/Top"}]}]})";

TEST_F(SceneFileTest, NestedObjectsLoadWithTheirPropertiesAndFieldValues) {
  folder.write("templates/Tower.json", kTowerTemplate);
  loadSceneText(scene, assets, kNestedScene, "scenes/Nested.json");

  GameObject* level = scene.find("/Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->tag(), "World");
  EXPECT_EQ(level->layer(), 2);
  EXPECT_EQ(scene.roots().size(), 2u);
  ASSERT_NE(scene.find("/Level/Row/First"), nullptr);
  // Row is scaled by 2, so First's local x of 1 lands 2 further out.
  EXPECT_THAT(scene.find("/Level/Row/First")->transform().position(), ApproxEq(Vec3(12, 1, 0)));
  EXPECT_THAT(scene.find("/Level/Row/First")->transform().localEulerAngles(), ApproxEq(Vec3(0, 90, 0)));

  const Stone& first = stoneAt(scene, "/Level/Row/First");
  EXPECT_EQ(first.codeColor, "RGBA(1.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(first.shape, Shape::Wedge);
  EXPECT_EQ(first.hits, -3);
  EXPECT_FLOAT_EQ(first.mass, 1.5f);
  EXPECT_TRUE(first.glows);
  EXPECT_EQ(first.size, Vec2(1, 2));
  EXPECT_EQ(first.offset, Vec3(1, 2, 3));
  // The file gives Tilt as Euler angles in degrees but the field is a quaternion, so it is turned
  // back and compared with a tolerance.
  EXPECT_THAT(eulerFromQuat(first.tilt), ApproxEq(Vec3(0, 0, 90)));
  // Three numbers are enough for a colour; the alpha left out becomes 1.
  EXPECT_EQ(first.tint, Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(first.counts, (std::vector<int>{4, 5}));
  // The path in Spawn has become a loaded template whose object tree can be reached through the
  // field.
  ASSERT_TRUE(first.spawn);
  EXPECT_EQ(first.spawn.path(), "templates/Tower.json");
  EXPECT_EQ(first.spawn->root->name(), "Tower");

  EXPECT_EQ(stoneAt(scene, "/Level/Row/Last").codeColor, "blue");
  EXPECT_FALSE(stoneAt(scene, "/Level/Row/Last").enabled());
  EXPECT_FALSE(scene.find("/Level/Row/Hidden")->activeSelf());
  // Inner has no "active" entry of its own; it is inactive through its parent Hidden.
  EXPECT_FALSE(scene.find("/Level/Row/Hidden/Inner")->activeInHierarchy());
  // The file gives this Stone no CodeColor, so the field keeps the value it was constructed with.
  EXPECT_EQ(stoneAt(scene, "/Level/Row/Hidden/Inner").codeColor, "none");
}

TEST_F(SceneFileTest, ReferencesResolveToObjectsAndComponentsAnywhereInTheFile) {
  folder.write("templates/Tower.json", kTowerTemplate);
  loadSceneText(scene, assets, kNestedScene, "scenes/Nested.json");

  const Stone& first = stoneAt(scene, "/Level/Row/First");
  GameObject* last = scene.find("/Level/Row/Last");
  GameObject* other = scene.find("/Other");
  EXPECT_EQ(first.partner.get(), last);  // declared later in the file
  // The null entry keeps its place in the list, so the three entries stay at their positions.
  ASSERT_EQ(first.neighbours.size(), 3u);
  EXPECT_EQ(first.neighbours[0].get(), scene.find("/Level"));
  EXPECT_EQ(first.neighbours[1].get(), nullptr);
  EXPECT_EQ(first.neighbours[2].get(), other);
  ASSERT_EQ(first.path.size(), 1u);
  // References are resolved inside structs in a list too, not just in a component's own fields.
  EXPECT_EQ(first.path[0].look.get(), other);
  EXPECT_EQ(first.path[0].at, Vec3(1, 1, 1));

  const Mover* mover = scene.find("/Level")->getComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->speed, 2.5f);
  // The path names an object, but Target holds a component, so it resolves to the Stone on that
  // object.
  EXPECT_EQ(mover->target.get(), last->getComponent<Stone>());
}

TEST_F(SceneFileTest, CreationRunsForActiveObjectsOnlyOnceEverythingIsSet) {
  folder.write("templates/Tower.json", kTowerTemplate);
  loadSceneText(scene, assets, kNestedScene, "scenes/Nested.json");

  // Last is recorded although its Stone is disabled: creation depends on the object being active,
  // not on the component's enabled flag.
  ASSERT_EQ(creations().size(), 2u);  // Inner sits below an inactive object
  const CreationRecord& first = creations()[0];
  EXPECT_EQ(first.path, "/Level/Row/First");
  EXPECT_EQ(first.codeColor, "RGBA(1.000, 0.000, 0.000, 1.000)");
  // Last comes after First in the file, so its presence here shows that references were resolved
  // before the first creation ran.
  EXPECT_EQ(first.partner, scene.find("/Level/Row/Last"));
  EXPECT_EQ(first.objectsInScene, 7u);  // the whole file existed already
  EXPECT_EQ(creations()[1].path, "/Level/Row/Last");
  EXPECT_EQ(creations()[1].codeColor, "blue");
}

// The check sees the whole file, fields and references in place, before anything is created;
// its refusal leaves the scene as it was.
TEST_F(SceneFileTest, ACheckRunsOnTheReadFileBeforeCreationAndItsRefusalLeavesTheSceneAsItWas) {
  folder.write("templates/Tower.json", kTowerTemplate);
  // An object from before the load, to show that a refusal removes what the file brought and
  // nothing else.
  scene.createObject("Earlier");
  std::size_t seen = 0;
  const GameObject* partner = nullptr;
  const SceneCheck refuse = [&](const Scene& read, const std::string& file) {
    seen = read.objects().size();
    // The objects read are gone after the refusal, so this pointer is later compared with null and
    // not followed.
    partner = stoneAt(read, "/Level/Row/First").partner.get();
    EXPECT_TRUE(creations().empty()) << "created before the check";
    throw DataError(file + ": refused");
  };
  try {
    loadSceneText(scene, assets, kNestedScene, "scenes/Nested.json", refuse);
    // Reached just when nothing was thrown; without it, a load that ignored the refusal would pass
    // this block unnoticed.
    ADD_FAILURE() << "the refused file was loaded";
  } catch (const DataError& e) {
    // The check's error reaches the caller with its message unchanged.
    EXPECT_STREQ(e.what(), "scenes/Nested.json: refused");
  }
  // Earlier plus the seven objects of the file: the check is given the scene as it would be after
  // the load.
  EXPECT_EQ(seen, 8u);
  EXPECT_NE(partner, nullptr);
  EXPECT_TRUE(creations().empty());
  ASSERT_EQ(scene.objects().size(), 1u);
  EXPECT_EQ(scene.objects()[0]->name(), "Earlier");

  // A check accepts by returning. The same text now loads into the same scene, so the refusal left
  // nothing behind that gets in the way.
  loadSceneText(scene, assets, kNestedScene, "scenes/Nested.json", [](const Scene&, const std::string&) {});
  EXPECT_EQ(creations().size(), 2u);
}

TEST_F(SceneFileTest, TemplateInstancesTakeOverridesAndReferencesIntoThem) {
  folder.write("templates/Tower.json", kTowerTemplate);
  // Override keys are object paths inside the instance, without its name; the empty key is the
  // instance's root. Within them "Stone.CodeColor" names a component and its field, while a bare
  // "layer" or "active" is a property of the object. References are full scene paths and use the
  // instance's new name, "/North/Top" and not "/Tower/Top".
  loadSceneText(scene, assets, R"({"objects": [
    {"template": "templates/Tower.json", "name": "North", "position": [5, 0, 0],
     "overrides": {"Top": {"Stone.CodeColor": "red", "Stone.Partner": "/Watcher"}, "": {"layer": 4},
                   "Base": {"active": false}},
     "children": [{"name": "Flag", "components": [{"type": "Stone", "Partner": "/North/Top"}]}]},
    {"template": "templates/Tower.json", "name": "South"},
    {"name": "Watcher", "components": [{"type": "Mover", "Target": "/North/Top"}]}]})",
                "scenes/Towers.json");

  GameObject* northTop = scene.find("/North/Top");
  GameObject* watcher = scene.find("/Watcher");
  ASSERT_NE(northTop, nullptr);
  EXPECT_EQ(scene.find("/North")->layer(), 4);
  // North stands at (5, 0, 0) and the template puts Top 3 above its root.
  EXPECT_THAT(northTop->transform().position(), ApproxEq(Vec3(5, 3, 0)));
  EXPECT_EQ(stoneAt(scene, "/North/Top").codeColor, "red");
  // Hits is not overridden, so it keeps the template's 1 beside the overridden CodeColor.
  EXPECT_EQ(stoneAt(scene, "/North/Top").hits, 1);
  EXPECT_EQ(stoneAt(scene, "/North/Top").partner.get(), watcher);
  EXPECT_FALSE(scene.find("/North/Base")->activeSelf());
  // The template's own reference points at the copy's Top, not the template's.
  EXPECT_EQ(stoneAt(scene, "/North/Base").partner.get(), northTop);
  EXPECT_EQ(stoneAt(scene, "/North/Flag").partner.get(), northTop);
  EXPECT_EQ(watcher->getComponent<Mover>()->target.get(), northTop->getComponent<Stone>());

  // Overrides touch only their instance.
  EXPECT_EQ(stoneAt(scene, "/South/Top").codeColor, "grey");
  EXPECT_EQ(stoneAt(scene, "/South/Top").partner.get(), nullptr);
  EXPECT_EQ(stoneAt(scene, "/South/Base").partner.get(), scene.find("/South/Top"));
  EXPECT_TRUE(scene.find("/South/Base")->activeSelf());
  // The registry's template is shared by later instances, so North's "red" must not have been
  // written into it.
  EXPECT_EQ(assets.get<Template>("templates/Tower.json")->root->find("Top")->getComponent<Stone>()->codeColor, "grey");

  // The overridden values were in place when creation ran; the inactive Base was not created.
  auto created = [&](const std::string& path) {
    for (const auto& c : creations())
      if (c.path == path) return &c;
    // Both returns of the lambda must have the same type for it to be deduced, hence the cast of
    // the null. A found record is a pointer into the creation log and holds until that log
    // changes.
    return static_cast<const CreationRecord*>(nullptr);
  };
  ASSERT_NE(created("/North/Top"), nullptr);
  EXPECT_EQ(created("/North/Top")->codeColor, "red");
  EXPECT_EQ(created("/North/Top")->partner, watcher);
  EXPECT_EQ(created("/North/Base"), nullptr);
  EXPECT_NE(created("/South/Base"), nullptr);
}

// The first scene is saved from Crate down, the result is stored as a template, and an instance of
// it in a second scene is saved again. Fields equal in both saves survived the whole round trip.
TEST_F(SceneFileTest, SavedObjectLoadsBackAsATemplateWithEqualFields) {
  folder.write("templates/Tower.json", kTowerTemplate);
  loadSceneText(scene, assets, R"({"objects": [
    {"name": "Crate", "tag": "Box", "layer": 7, "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 1],
     "components": [{"type": "Mover", "Speed": 0.1, "Target": "/Crate/Lid"}],
     "children": [
       {"name": "Lid", "active": false, "components": [
         {"type": "Stone", "enabled": false, "CodeColor": "lid", "Shape": "Sphere", "Hits": 9, "Mass": 0.3,
          "Glows": true, "Size": [0.5, 0.25], "Offset": [-1, 0, 1], "Tilt": [45, 10, 0], "Tint": [0.1, 0.2, 0.3, 0.4],
          "Partner": "/Outside", "Neighbours": ["/Crate", "/Crate/Lid"],
          "Path": [{"At": [0, 1, 0], "Wait": 2, "Look": "/Crate"}, {"Look": "/Outside"}], "Counts": [1],
          "Spawn": "templates/Tower.json"}]}]},
    {"name": "Outside"}]})",
                "scenes/Source.json");

  Json saved = saveObject(*scene.find("/Crate"));
  folder.write("templates/Crate.json", saved.dump(2));
  // A separate scene without an Outside object, so a reference that resolves here must have been
  // carried by the saved template itself.
  Scene copyScene("copy");
  loadSceneText(copyScene, assets, R"({"objects": [{"template": "templates/Crate.json"}]})", "scenes/Copy.json");

  GameObject* crate = copyScene.find("/Crate");
  ASSERT_NE(crate, nullptr);
  // The rotations were turned into quaternions and back between the two saves, which shifts their
  // digits slightly, so exact equality would fail.
  expectJsonNear(saved, saveObject(*crate));
  const Stone& lid = stoneAt(copyScene, "/Crate/Lid");
  EXPECT_EQ(lid.partner.get(), nullptr);  // pointed outside the saved subtree
  ASSERT_EQ(lid.neighbours.size(), 2u);
  // References within the saved subtree point at the copies in the new scene, not at the objects
  // they were saved from.
  EXPECT_EQ(lid.neighbours[1].get(), copyScene.find("/Crate/Lid"));
  EXPECT_EQ(lid.path[0].look.get(), crate);
  EXPECT_EQ(lid.path[1].look.get(), nullptr);
  EXPECT_FALSE(lid.enabled());
  EXPECT_EQ(crate->getComponent<Mover>()->target.get(), &lid);
  // Assets are saved by path, and loading that path again gives the one template the registry
  // holds, not a second copy.
  EXPECT_EQ(lid.spawn.get(), assets.get<Template>("templates/Tower.json").get());
}

TEST_F(SceneFileTest, DumpListsEveryObjectWithItsPathPlacementAndFields) {
  loadSceneText(scene, assets, R"({"objects": [
    {"name": "A", "position": [1, 0, 0], "children": [
      {"name": "B", "active": false, "position": [0, 2, 0],
       "components": [{"type": "Stone", "CodeColor": "b", "Partner": "/C", "Neighbours": ["/A"]}]}]},
    {"name": "C", "layer": 5, "components": [{"type": "Mover", "enabled": false, "Target": "/A/B"}]}]})",
                "scenes/Dump.json");

  Json dump = dumpScene(scene);
  EXPECT_EQ(dump["scene"], "test");
  std::vector<std::string> paths;
  for (const Json& o : dump["objects"]) paths.push_back(o["path"]);
  // Parents come before their children and a whole subtree before the next root, so the indexes
  // used below are fixed.
  EXPECT_EQ(paths, (std::vector<std::string>{"/A", "/A/B", "/C"}));

  const Json& b = dump["objects"][1];
  EXPECT_EQ(b["active"], false);
  EXPECT_EQ(b["activeInHierarchy"], false);
  // The dumped position is in world space: B's local (0, 2, 0) added to A's (1, 0, 0).
  EXPECT_EQ(b["position"], Json::parse("[1, 2, 0]"));
  ASSERT_EQ(b["components"].size(), 1u);
  EXPECT_EQ(b["components"][0]["type"], "Stone");
  EXPECT_EQ(b["components"][0]["fields"]["CodeColor"], "b");
  EXPECT_EQ(b["components"][0]["fields"]["Partner"], "/C");
  EXPECT_EQ(b["components"][0]["fields"]["Neighbours"], Json::parse(R"(["/A"])"));
  // The file does not mention Shape. Fields left at their starting value are dumped too, and the
  // count below checks that none of the registered ones is missing.
  EXPECT_EQ(b["components"][0]["fields"]["Shape"], "Cube");
  EXPECT_EQ(b["components"][0]["fields"].size(), TypeRegistry::instance().of<Stone>().fields.size());

  const Json& c = dump["objects"][2];
  EXPECT_EQ(c["layer"], 5);
  EXPECT_EQ(c["components"][0]["enabled"], false);
  // A component reference is written as the path of the object it sits on, the same form the scene
  // file uses.
  EXPECT_EQ(c["components"][0]["fields"]["Target"], "/A/B");
}

TEST_F(SceneFileTest, TheStateHashIsTheSameForTheSameStateAndChangesWithAnyOfIt) {
  const char* text = R"({"objects": [
    {"name": "A", "position": [1, 0, 0], "components": [{"type": "Stone", "CodeColor": "b"}]},
    {"name": "C", "components": [{"type": "Mover", "Target": "/A"}]}]})";
  loadSceneText(scene, assets, text, "scenes/Hash.json");
  // Has the same name as the fixture's scene, so the two states do not differ even there. Its
  // objects live at other addresses, so equal hashes also show that no address enters the hash.
  Scene again("test");
  loadSceneText(again, assets, text, "scenes/Hash.json");
  const std::uint64_t hash = stateHash(scene);
  EXPECT_EQ(stateHash(again), hash);
  EXPECT_EQ(stateHashText(hash).size(), 16u);
  // The text is the 64-bit value in hex, padded with zeros to 16 digits, so 0x1f gets 14 of them
  // in front.
  EXPECT_EQ(stateHashText(0x1fULL), "000000000000001f");

  // One small change each to a position, an object's active flag, a field and a component's
  // enabled flag. The position moves by a millionth, less than the JSON comparison above would
  // notice.
  const std::function<void(Scene&)> changes[] = {
      [](Scene& s) { s.find("/A")->transform().setPosition(Vec3(1, 0, 1e-6f)); },
      [](Scene& s) { s.find("/C")->setActive(false); },
      [](Scene& s) { s.find("/A")->getComponent<Stone>()->codeColor = "c"; },
      [](Scene& s) { s.find("/C")->getComponent<Mover>()->setEnabled(false); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // Each change gets a freshly loaded scene, so a differing hash can be put down to that change
    // alone.
    Scene changed("test");
    loadSceneText(changed, assets, text, "scenes/Hash.json");
    changes[i](changed);
    EXPECT_NE(stateHash(changed), hash) << "change " << i;
  }
}

}  // namespace
}  // namespace sw::test
