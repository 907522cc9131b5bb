#include "app/app.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace sw::app {
namespace {

std::string assetRoot() {
  if (const char* env = std::getenv("STONEWRIGHT_ASSETS")) return env;
  return SW_ASSET_DIR;
}

std::string userDataFolder() {
  char* base = SDL_GetPrefPath("Stonewright", "Stonewright");
  std::string folder = base ? base : "";
  SDL_free(base);
  return folder;
}

std::vector<std::string> readBuildScenes(AssetRegistry& assets) {
  Json j;
  try {
    j = Json::parse(assets.readText("scenes/build.json"));
  } catch (const Json::exception& e) {
    throw DataError(std::string("scenes/build.json: not valid JSON: ") + e.what());
  }
  auto list = j.find("scenes");
  if (!j.is_object() || list == j.end() || !list->is_array() || list->empty())
    throw DataError("scenes/build.json: \"scenes\": expected a list of scene names, the boot scene first");
  std::vector<std::string> names;
  for (const Json& n : *list) {
    if (!n.is_string()) throw DataError("scenes/build.json: \"scenes\": expected texts");
    names.push_back(n.get<std::string>());
  }
  return names;
}

bool writeDump(const Scene& scene, const std::string& file) {
  std::ofstream out(file);
  out << dumpScene(scene).dump(2) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int run(const Options& options) {
  if (options.verbose) log::setLevel(log::Level::Debug);
  if (std::string folder = userDataFolder(); !folder.empty()) log::openFile(folder + "stonewright.log");
  Random::seed(options.seed);

  if (!options.headless) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "stonewright: no display available (%s); run headless: stonewright --headless --frames N\n",
                   SDL_GetError());
      return 2;
    }
  }

  AssetRegistry assets(assetRoot());
  addTemplateLoader(assets);
  Engine engine;
  try {
    engine.setBuildScenes(readBuildScenes(assets));
  } catch (const DataError& e) {
    log::error(e.what());
    return 1;
  }
  std::string failure;
  engine.setSceneFactory([&](const std::string& name) -> std::unique_ptr<Scene> {
    auto scene = std::make_unique<Scene>(name);
    try {
      loadSceneFile(*scene, assets, "scenes/" + name + ".json");
    } catch (const DataError& e) {
      failure = e.what();
      return nullptr;
    }
    return scene;
  });

  std::string first = options.scene.empty() ? engine.buildScenes().front() : options.scene;
  if (!engine.openScene(first)) {
    log::error(failure.empty() ? "scene " + first + " could not be opened" : failure);
    return 1;
  }

  const double frameTime = 1.0 / 60.0;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    engine.frame(frameTime);
    if (!engine.scene()) {
      log::error(failure.empty() ? "the scene could not be loaded" : failure);
      return 1;
    }
    if (engine.quitRequested()) break;
  }
  if (!options.dumpScene.empty() && !writeDump(*engine.scene(), options.dumpScene)) {
    log::error("cannot write the scene dump to " + options.dumpScene);
    return 1;
  }
  engine.quit();
  return 0;
}

}  // namespace sw::app
