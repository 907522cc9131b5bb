#include "app/app.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/user_folder.h"
#include "app/auto_player.h"
#include "app/level_runner.h"
#include "app/platform_frame.h"
#include "app/registration.h"
#include "platform/audio/audio_device.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/ui/safe_area.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <memory>
#include "source_assets.h"

namespace sw::app {
namespace {

// Headless runs step this much game time a frame, so they repeat exactly.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// STONEWRIGHT_ASSETS wins; an installed game finds its assets under its prefix's share folder;
// a build run from its tree uses the tree's own.
std::string locateAssets() {
  if (const char* env = std::getenv("STONEWRIGHT_ASSETS"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "stonewright";
    SDL_free(base);
    std::error_code error;
    if (std::filesystem::exists(installed / "scenes" / "build.json", error))
      return std::filesystem::weakly_canonical(installed, error).string();
  }
  return SW_ASSET_DIR;
}

std::string assetRoot() {
  std::string root = locateAssets();
  log::debug("assets from " + root);
  return root;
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

// SDL falls back to its offscreen driver when nothing else works; that is no display for a player.
bool displayAvailable() {
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool real = driver && ((asked && *asked) || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0));
  if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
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

  if (!options.headless && !displayAvailable()) {
    std::fprintf(stderr, "stonewright: no display found; to run without a window: stonewright --headless --frames N\n");
    return 2;
  }

  if (!options.safeArea.empty()) {
    try {
      (void)parseSafeAreaInsets(options.safeArea, Vec2(1280, 720));
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "stonewright: --safe-area: %s\n", e.what());
      return 2;
    }
  }

  PreferenceStore prefs(options.prefs.empty() ? PreferenceStore::defaultPath() : options.prefs);
  registerComponentTypes();
  const std::string assetFolder = assetRoot();
  AssetRegistry assets(assetFolder);
  addAssetLoaders(assets);

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  if (options.headless) {
    renderer = std::make_unique<NullRenderer>();
  } else {
    std::string why;
    window = Window::open({.iconPath = assetFolder + "/icons/stonewright.png"}, &why);
    if (!window) {
      std::fprintf(stderr, "stonewright: cannot open the game window: %s\n", why.c_str());
      return 2;
    }
    renderer = GlRenderer::create(*window);
    if (!renderer) {
      std::fprintf(stderr, "stonewright: cannot start the renderer on this display\n");
      return 2;
    }
  }
  AudioSettings audioSettings;
  audioSettings.headless = options.headless;
  AudioDevice audio(audioSettings);
  audio.setMuted(options.mute);

  MoveInput input(FloatingJoystick::Settings{});
  try {
    // The run a recording belongs to: the level it starts on, the seed and the frame clock.
    const RecordingIdentity run{prefs.getInt("World"), prefs.getInt("Level"), options.seed,
                                options.headless ? kHeadlessFrameSeconds : 0.0};
    if (!options.replay.empty()) input.startReplay(options.replay, run);
    if (!options.record.empty()) input.startRecording(options.record, run);
  } catch (const std::exception& e) {
    log::error(e.what());
    return 1;
  }

  Engine engine;
  engine.provide(&prefs);
  engine.provide(&audio);
  engine.provide(&input);
  engine.provide<Renderer>(renderer.get());
  LocalAppEvents appEvents;
  engine.provide<AppEvents>(&appEvents);
  GamepadHaptics haptics(input.gamepads(), !options.noVibration);
  engine.provide<Haptics>(&haptics);
  // A run with its own store keeps its analytics beside it.
  const std::string analyticsFile = options.prefs.empty()
                                        ? userDataFolder() + "analytics.jsonl"
                                        : std::filesystem::path(options.prefs).replace_filename("analytics.jsonl").string();
  LocalPublisherAnalytics publisherAnalytics(analyticsFile);
  engine.provide<PublisherAnalytics>(&publisherAnalytics);
  LocalGameAnalytics gameAnalytics;
  engine.provide<GameAnalytics>(&gameAnalytics);
  AutoPlayer autoPlayer(engine);
  if (options.autoplay) input.setAutopilot([&autoPlayer] { return autoPlayer.axes(); });
  PlatformFrame platform(engine, *renderer, window.get(), input, appEvents);
  if (!options.safeArea.empty()) platform.setSafeAreaInsets(options.safeArea);
  if (!options.screenshot.empty()) platform.requestScreenshot(options.screenshot, options.frames > 0 ? options.frames : 1);
  engine.addFrameHook(&platform);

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

  int frames = options.frames;
  if (!options.screenshot.empty() && frames < 1) frames = 1;
  // Headless, the built-in player's levels decide when the run ends.
  std::optional<LevelRunner> runner;
  if (options.autoplay && options.headless) runner.emplace(engine, options.levels, options.maxSeconds, std::cout);
  const double fixedFrame = kHeadlessFrameSeconds;
  Uint64 last = SDL_GetPerformanceCounter();
  for (int frame = 0; frames < 0 || frame < frames; ++frame) {
    double delta = fixedFrame;
    if (window) {
      Uint64 now = SDL_GetPerformanceCounter();
      delta = frame == 0 ? fixedFrame : static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
      last = now;
    }
    engine.frame(delta);
    appEvents.update();
    if (!engine.scene()) {
      log::error(failure.empty() ? "the scene could not be loaded" : failure);
      return 1;
    }
    if (engine.quitRequested()) break;
    if (runner && !runner->afterFrame()) break;
  }
  if (!options.dumpScene.empty() && !writeDump(*engine.scene(), options.dumpScene)) {
    log::error("cannot write the scene dump to " + options.dumpScene);
    return 1;
  }
  engine.quit();
  engine.setScene(nullptr);  // components end while the services they use still exist
  return platform.screenshotFailed() ? 1 : 0;
}

}  // namespace sw::app
