/*
 * Parses the JSON list of scene names and checks that a good list keeps its order and a bad one
 * throws a DataError. Each refusal case pairs a text with the start of its expected message, which
 * names the file and, where one entry is at fault, its index.
 */
#include "platform/data/scene_list.h"

#include <gtest/gtest.h>

#include "source_assets.h"

namespace sw {
namespace {

TEST(SceneList, NamesInOrderTheBootSceneFirst) {
  EXPECT_EQ(parseSceneList(R"({"scenes": ["Boot", "World1", "World 2"]})"),
            (std::vector<std::string>{"Boot", "World1", "World 2"}));
  // Reads the real asset folder, so editing the scene list there can fail this test.
  const std::vector<std::string> shipped = readSceneList(AssetRegistry(SW_ASSET_DIR));
  // Stops on an empty list, because front() on an empty vector is undefined.
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped.front(), "Boot");
}

// Every name becomes a file under scenes/, so nothing may reach outside it or name it twice.
TEST(SceneList, ABadListIsRefusedNamingTheEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"scenes\": [", "scenes/build.json: not valid JSON: "},
      {"[\"Boot\"]", "scenes/build.json: \"scenes\": expected a list of scene names, the boot scene first"},
      {"{\"scenes\": []}", "scenes/build.json: \"scenes\": expected a list of scene names, the boot scene first"},
      {"{\"scenes\": \"Boot\"}", "scenes/build.json: \"scenes\": expected a list of scene names, the boot scene first"},
      {"{\"scenes\": [\"Boot\", 2]}", "scenes/build.json: \"scenes\"[1]: expected a scene name"},
      {"{\"scenes\": [\"\"]}", "scenes/build.json: \"scenes\"[0]: the scene name \"\" is empty"},
      {"{\"scenes\": [\"Boot\", \"..\"]}",
       "scenes/build.json: \"scenes\"[1]: the scene name \"..\" is not a file name"},
      {"{\"scenes\": [\"../World1\"]}",
       "scenes/build.json: \"scenes\"[0]: the scene name \"../World1\" holds a folder separator"},
      {"{\"scenes\": [\"a\\\\b\"]}",
       "scenes/build.json: \"scenes\"[0]: the scene name \"a\\\\b\" holds a folder separator"},
      {"{\"scenes\": [\"Boot\\u0000x\"]}",
       "scenes/build.json: \"scenes\"[0]: the scene name \"Boot\\u0000x\" holds a control character"},
      {"{\"scenes\": [\"Boot\", \"World1\", \"Boot\"]}",
       "scenes/build.json: \"scenes\"[2]: the scene \"Boot\" is listed twice"},
  };
  for (const auto& [text, message] : cases) {
    try {
      parseSceneList(text);
      ADD_FAILURE() << text << " was read";
    } catch (const DataError& e) {
      // Only the start is compared, since the parser's own wording follows "not valid JSON: ".
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(message).size()), message) << text;
    }
  }
}

}  // namespace
}  // namespace sw
