/*
 * Runs the level check over the listed world scenes and gathers the problems as text lines. An
 * engine, a headless audio device and the asset loaders are set up first, since loading a scene
 * depends on them; then each world is loaded and handed to checkWorldScene. An unreadable scene
 * list ends the run with a single line.
 */
#include "tools/validate_levels/shipped_worlds.h"

#include <algorithm>
#include <exception>

#include "app/registration.h"
#include "flow/level_check.h"
#include "game_base/vocabulary.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/data/scene_list.h"

namespace sw::levels {

std::vector<std::string> checkShippedWorlds(const std::string& assetRoot) {
  app::registerComponentTypes();
  Engine engine;
  AudioSettings silent;
  silent.headless = true;
  AudioDevice audio(silent);  // sound clips load only for an open device
  engine.provide(&audio);
  AssetRegistry assets(assetRoot);
  app::addAssetLoaders(assets);

  std::vector<std::string> lines;
  std::vector<std::string> names;
  try {
    names = readSceneList(assets);
  } catch (const std::exception& e) {
    return {e.what()};  // names the file already
  }
  // A missing world is reported, but those that are listed are still checked.
  for (const char* required : {"World1", "World2"})
    if (std::find(names.begin(), names.end(), required) == names.end())
      lines.push_back(std::string(kSceneListFile) + ": \"scenes\": the world scene " + required + " is not listed");

  for (const std::string& name : names) {
    if (!name.starts_with(vocab::WorldScenePrefix)) continue;
    const std::string file = "scenes/" + name + ".json";
    const int worldIndex = worldIndexOfScene(name);
    if (worldIndex < 0) {
      lines.push_back(std::string(kSceneListFile) + ": \"scenes\": " + name + " names no world number");
      continue;
    }
    // Each world gets its own Scene, so a failed load leaves nothing behind for the next one.
    Scene scene(name);
    scene.setInert(true);  // only read: nothing may assemble or run
    try {
      loadSceneFile(scene, assets, file);
    } catch (const std::exception& e) {
      lines.push_back(e.what());
      continue;
    }
    for (std::string& line : checkWorldScene(scene, file, worldIndex)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace sw::levels
