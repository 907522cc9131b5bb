#include "app/app.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/auto_player.h"
#include "app/level_runner.h"
#include "app/platform_frame.h"
#include "app/registration.h"
#include "app/session.h"
#include "flow/level_check.h"
#include "game_base/progress.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/asset_fact_cache.h"
#include "platform/data/scene_file.h"
#include "platform/data/scene_list.h"
#include "platform/input/axis_recording.h"
#include "platform/navigation/nav_bake_cache.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/app_events.h"
#include "platform/services/haptics.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/browser_vibration.h"
#endif
#include "platform/storage/preference_store.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/safe_area_anchors.h"
#include "source_assets.h"

namespace sw::app {
namespace {

// The handler does nothing but store the number here, as a volatile sig_atomic_t is one of the few
// things a signal handler may write. 0 means that no signal came.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) { g_stopSignal = signal; }

// SIGINT and SIGTERM end the run after the frame in progress, windowed or headless alike; SDL
// is told to leave them alone, as it would turn them into a quit event only a window reads.
void catchStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Cleared so that a signal which ended an earlier App in the same process does not stop this one
  // at its first step.
  g_stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Headless runs step this much game time a frame, so they repeat exactly.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// STONEWRIGHT_ASSETS wins; an installed game finds its assets under its prefix's share folder;
// a build run from its tree uses the tree's own.
std::string locateAssets() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("STONEWRIGHT_ASSETS"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "stonewright";
    // SDL allocated the string, and the path above has already copied it.
    SDL_free(base);
    std::error_code error;
    // The scene list is the proof of an install: a share folder without it falls through to the
    // tree's assets. The error_code overload keeps a failed lookup from throwing.
    if (std::filesystem::exists(installed / kSceneListFile, error))
      return std::filesystem::weakly_canonical(installed, error).string();
  }
  return SW_ASSET_DIR;
}

// A build run from its tree has the icon among its assets; an installed game has it only where the
// menus look for it, in the hicolor theme beside its share folder.
std::string windowIcon(const std::string& assetFolder) {
  const std::filesystem::path own = std::filesystem::path(assetFolder) / "icons" / "stonewright.png";
  std::error_code error;
  if (std::filesystem::exists(own, error)) return own.string();
  return (std::filesystem::path(assetFolder).parent_path() / "icons" / "hicolor" / "256x256" / "apps" /
          "org.stonewright.Stonewright.png")
      .string();
}

std::string assetRoot() {
  std::string root = locateAssets();
  log::debug("assets from " + root);
  return root;
}

// SDL falls back to its offscreen driver when nothing else works; that is no display for a player.
bool displayAvailable() {
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  // With none of the three set, SDL is not even started.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A driver named in SDL_VIDEODRIVER is accepted whatever it is, so asking for "dummy" passes;
  // the same driver picked by SDL itself is refused.
  bool real =
      driver && ((asked && *asked) || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0));
  // Undoes the init above. When the answer is yes, the video subsystem stays up.
  if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

bool writeDump(const Scene& scene, const std::string& file) {
  std::ofstream out(file);
  out << dumpScene(scene).dump(2) << "\n";
  // The stream is tested after the write, so a path that could not be opened gives false.
  return static_cast<bool>(out);
}

}  // namespace

// Declared in the order they must be built; they end in reverse.
struct App::Parts {
  explicit Parts(Options o) : options(std::move(o)) {}

  Options options;
  std::uint64_t seed = 0;
  std::unique_ptr<PreferenceStore> prefs;
  std::unique_ptr<AssetRegistry> assets;
  std::string assetFolder;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<MoveInput> input;
  // Members declared below the engine are destroyed before it, so ~App() first empties the scene
  // and takes the platform's frame hook out.
  Engine engine;
  LocalAppEvents appEvents;
  std::unique_ptr<GamepadHaptics> haptics;
  std::unique_ptr<LocalPublisherAnalytics> publisherAnalytics;
  std::unique_ptr<NavBakeCache> navBakeCache;
  std::unique_ptr<AssetFactCache> assetFactCache;
  LocalGameAnalytics gameAnalytics;
  std::unique_ptr<AutoPlayer> autoPlayer;
  std::unique_ptr<Session> session;
  std::unique_ptr<PlatformFrame> platform;
  std::optional<LevelRunner> runner;  // with --autoplay, the built-in player's levels decide when the run ends
  // Filled by the scene factory, which can only answer null; openFirstScene() and step() log it.
  std::string failure;                // the last scene load's error
  int framesRun = 0;
  Uint64 lastFrame = 0;
  int exitCode = 0;

  int startProcess();
  std::uint64_t chooseSeed() const;
  int checkArguments();
  int openStoreAndAssets();
  int openOutputs();
  int openInput();
  void provideServices();
  int openFirstScene();
  double nextFrameTime();
  void paceFrame(Uint64 frameStart);
};

// The log, the stop signals and the random seed: what the whole process shares.
int App::Parts::startProcess() {
  if (options.verbose) log::setLevel(log::Level::Debug);
  // A run with its own store keeps its log beside it, as it does its analytics.
  if (!options.prefs.empty())
    log::openFile(std::filesystem::path(options.prefs).replace_filename("stonewright.log").string());
  else if (std::string folder = userDataFolder(); !folder.empty())
    log::openFile(folder + "stonewright.log");
  catchStopSignals();
  seed = chooseSeed();
  Random::seed(seed);
  if (!options.seed)
    log::info("random seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " repeats this run)");
  return 0;
}

// The seed asked for; else a replay's own, so it plays back the run it was made on; else one from
// the clock, so that each launch draws its stone groups and rivals' choices anew.
std::uint64_t App::Parts::chooseSeed() const {
  if (options.seed) return *options.seed;
  if (!options.replay.empty()) {
    try {
      if (const auto made = AxisReplay::load(options.replay).identity()) return made->seed;
    } catch (const std::exception&) {
      // A file that cannot be read is reported when the input opens it.
    }
  }
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int App::Parts::checkArguments() {
  // Asked before the store, the assets or a window are opened, so a refusal leaves none of them
  // behind.
  if (!options.headless && !displayAvailable()) {
    std::fprintf(stderr, "stonewright: no display found; to run without a window: stonewright --headless --frames N\n");
    return 2;
  }
  // Parsed here only to reject bad text early, with 1280x720 as a sample screen. The result is
  // dropped; provideServices() hands the text itself to the platform.
  if (!options.safeArea.empty()) {
    try {
      (void)parseSafeAreaInsets(options.safeArea, Vec2(1280, 720));
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "stonewright: --safe-area: %s\n", e.what());
      return 2;
    }
  }
  return 0;
}

int App::Parts::openStoreAndAssets() {
  prefs = std::make_unique<PreferenceStore>(options.prefs.empty() ? PreferenceStore::defaultPath() : options.prefs);
  registerComponentTypes();
  assetFolder = assetRoot();
  std::error_code missing;
  if (!std::filesystem::is_regular_file(std::filesystem::path(assetFolder) / kSceneListFile, missing)) {
    log::error("no game assets in " + assetFolder + " (no " + kSceneListFile +
               "); set STONEWRIGHT_ASSETS to the folder that holds them");
    return 1;
  }
  assets = std::make_unique<AssetRegistry>(assetFolder);
  addAssetLoaders(*assets);
  return 0;
}

int App::Parts::openOutputs() {
  const Settings settings = Settings::load(*prefs).overriddenBy(options);
  if (options.headless) {
    renderer = std::make_unique<NullRenderer>();
  } else {
    WindowOptions shape;
    // A size kept from a larger display, or damaged, is fitted to this one.
    SDL_Rect usable{0, 0, settings.window.width, settings.window.height};
    SDL_GetDisplayUsableBounds(0, &usable);
    shape.width = std::min(settings.window.width, std::max(usable.w, kSmallestWindow));
    shape.height = std::min(settings.window.height, std::max(usable.h, kSmallestWindow));
    shape.fullscreen = settings.fullscreen;
    shape.gles = options.gles;
    shape.iconPath = windowIcon(assetFolder);
    std::string why;
    window = Window::open(shape, &why);
    if (!window) {
      std::fprintf(stderr, "stonewright: cannot open the game window: %s\n", why.c_str());
      return 2;
    }
    GlRendererOptions look;
    look.renderScale = static_cast<float>(options.renderScale);
    renderer = GlRenderer::create(*window, look);
    if (!renderer) {
      std::fprintf(stderr, "stonewright: cannot start the renderer on this display\n");
      return 2;
    }
  }
  AudioSettings audioSettings;
  audioSettings.headless = options.headless;
  audioSettings.silent = options.headless;
  audio = std::make_unique<AudioDevice>(audioSettings);
  return 0;
}

int App::Parts::openInput() {
  input = std::make_unique<MoveInput>(FloatingJoystick::Settings{});
  try {
    // The run a recording belongs to: the level it starts on, the seed and the frame clock.
    const RecordingIdentity run{worldIndex(*prefs), levelIndex(*prefs), seed,
                                options.headless ? kHeadlessFrameSeconds : 0.0};
    if (!options.replay.empty()) input->startReplay(options.replay, run);
    if (!options.record.empty()) input->startRecording(options.record, run);
  } catch (const std::exception& e) {
    log::error(e.what());
    return 1;
  }
  return 0;
}

void App::Parts::provideServices() {
  engine.provide(prefs.get());
  engine.provide(audio.get());
  engine.provide(input.get());
  engine.provide<Renderer>(renderer.get());
  engine.provide<AppEvents>(&appEvents);
#ifdef __EMSCRIPTEN__
  haptics = std::make_unique<GamepadHaptics>(browserVibration());
#else
  haptics = std::make_unique<GamepadHaptics>(input->gamepads());
#endif
  engine.provide<Haptics>(haptics.get());
  // A run with its own store keeps its analytics, its baked navmeshes and what the level check
  // found in the buildings beside it, so a test's runs leave the player's alone; without a data
  // folder nothing is kept, and every start bakes and reads every building.
  const auto keptFolder = [&](const char* name) -> std::string {
    if (!options.prefs.empty()) return std::filesystem::path(options.prefs).replace_filename(name).string();
    const std::string data = userDataFolder();
    return data.empty() ? std::string() : data + name;
  };
  publisherAnalytics = std::make_unique<LocalPublisherAnalytics>(keptFolder("analytics.jsonl"));
  engine.provide<PublisherAnalytics>(publisherAnalytics.get());
  if (const std::string folder = keptFolder("navmesh"); !folder.empty()) {
    navBakeCache = std::make_unique<NavBakeCache>(folder);
    engine.provide(navBakeCache.get());
  }
  if (const std::string folder = keptFolder("facts"); !folder.empty()) {
    assetFactCache = std::make_unique<AssetFactCache>(folder);
    engine.provide(assetFactCache.get());
  }
  engine.provide<GameAnalytics>(&gameAnalytics);
  session = std::make_unique<Session>(engine, *prefs, *audio, *haptics, window.get(), options);
  engine.provide(session.get());
  autoPlayer = std::make_unique<AutoPlayer>(engine);
  if (options.autoplay) input->setAutopilot([player = autoPlayer.get()] { return player->axes(); });
  platform = std::make_unique<PlatformFrame>(engine, *renderer, window.get(), *input, appEvents, *session);
  if (!options.safeArea.empty()) platform->setSafeAreaInsets(options.safeArea);
  platform->setFollowWindowFocus(options.frames < 0);
  // A scripted run (a frame limit) draws the same picture however busy the machine is.
  platform->setDynamicResolution(!options.renderScaleGiven && options.frames < 0);
  if (!options.screenshot.empty())
    platform->requestScreenshot(options.screenshot, options.frames > 0 ? options.frames : 1);
  engine.addFrameHook(platform.get());
}

int App::Parts::openFirstScene() {
  try {
    engine.setBuildScenes(readSceneList(*assets));
  } catch (const DataError& e) {
    log::error(e.what());
    return 1;
  }
  if (const std::vector<std::string> problems = checkBuildScenes(*assets, engine.buildScenes()); !problems.empty()) {
    for (const std::string& line : problems) log::error(line);
    return 1;
  }
  engine.setSceneFactory([this](const std::string& name) -> std::unique_ptr<Scene> {
    auto scene = std::make_unique<Scene>(name);
    platform->prepareScene(*scene);
    try {
      loadSceneFile(*scene, *assets, "scenes/" + name + ".json", refuseUnplayableWorld);
    } catch (const DataError& e) {
      failure = e.what();
      return nullptr;
    }
    session->sceneLoaded(*scene);
    return scene;
  });
  const std::vector<std::string>& scenes = engine.buildScenes();
  if (!options.scene.empty() && std::find(scenes.begin(), scenes.end(), options.scene) == scenes.end()) {
    std::string known;
    for (const std::string& name : scenes) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "stonewright: --scene: there is no scene %s; the scenes are %s\n", options.scene.c_str(),
                 known.c_str());
    return 2;
  }
  const std::string first = options.scene.empty() ? scenes.front() : options.scene;
  if (!engine.openScene(first)) {
    log::error(failure.empty() ? "scene " + first + " could not be opened" : failure);
    return 1;
  }
  if (!options.screenshot.empty() && options.frames < 1) options.frames = 1;
  if (options.autoplay) runner.emplace(engine, options.levels, options.maxSeconds, std::cout);
  lastFrame = SDL_GetPerformanceCounter();
  return 0;
}

// In the browser the page paces the frames, one per animation frame and none while the tab is hidden,
// and a wait would block the page: the game never waits there.
#ifdef __EMSCRIPTEN__
constexpr bool kGameWaits = false;
#else
constexpr bool kGameWaits = true;
#endif

// Headless frames are 1/60 s exactly, so runs repeat; windowed ones take the real time.
double App::Parts::nextFrameTime() {
  // The clock is read and stored on each call, headless or not. The first windowed frame has no
  // frame before it to measure from and gets 1/60 s; the second is measured from the start of the
  // first.
  const Uint64 now = SDL_GetPerformanceCounter();
  const double real = static_cast<double>(now - lastFrame) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastFrame = now;
  return window && framesRun > 0 ? real : kHeadlessFrameSeconds;
}

// Without vsync the frame waits out the display's refresh period instead of spinning.
void App::Parts::paceFrame(Uint64 frameStart) {
  if (!kGameWaits || !window || window->swapInterval() != 0) return;
  SDL_DisplayMode mode{};
  const int rate =
      SDL_GetWindowDisplayMode(window->sdlWindow(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  const double left = 1.0 / rate - spent;
  if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

App::App(Options options) : parts_(std::make_unique<Parts>(std::move(options))) {}

App::~App() {
  parts_->engine.setScene(nullptr);  // components end while the services they use still exist
  // The platform is null when start() ended in an earlier phase.
  if (parts_->platform) parts_->engine.removeFrameHook(parts_->platform.get());
}

int App::start() {
  Parts& p = *parts_;
  // The order matters: openOutputs() and openInput() read the store, and a code from one phase
  // keeps the next from running. provideServices() reports no failure, so it stands outside the
  // list.
  for (int (Parts::*phase)() : {&Parts::startProcess, &Parts::checkArguments, &Parts::openStoreAndAssets,
                                &Parts::openOutputs, &Parts::openInput})
    if (int code = (p.*phase)()) return code;
  p.provideServices();
  return p.openFirstScene();
}

bool App::step() {
  Parts& p = *parts_;
  if (g_stopSignal) return false;
  // Paused or out of sight, the game sleeps until something happens.
  if (kGameWaits && p.window && (p.engine.paused() || p.platform->minimised())) SDL_WaitEventTimeout(nullptr, 100);
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  p.engine.frame(p.nextFrameTime());
  p.appEvents.update();
  ++p.framesRun;
  if (!p.engine.scene()) {
    log::error(p.failure.empty() ? "the scene could not be loaded" : p.failure);
    p.exitCode = 1;
    return false;
  }
  if (p.engine.quitRequested() || g_stopSignal) return false;
  if (p.runner && !p.runner->afterFrame()) return false;
  if (p.options.frames >= 0 && p.framesRun >= p.options.frames) return false;
  p.paceFrame(frameStart);
  return true;
}

int App::finish() {
  Parts& p = *parts_;
  if (p.exitCode == 0 && !p.options.dumpScene.empty() && p.engine.scene() &&
      !writeDump(*p.engine.scene(), p.options.dumpScene)) {
    log::error("cannot write the scene dump to " + p.options.dumpScene);
    p.exitCode = 1;
  }
  if (p.exitCode == 0 && p.options.stateHash && p.engine.scene())
    std::cout << "state hash " << stateHashText(stateHash(*p.engine.scene())) << std::endl;
  p.engine.quit();
  p.engine.setScene(nullptr);
  if (g_stopSignal) {
    log::info(std::string("stopped by ") + (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
    return 128 + g_stopSignal;
  }
  if (p.exitCode) return p.exitCode;
  if (p.platform && p.platform->screenshotOutstanding()) {
    log::error("the run ended at frame " + std::to_string(p.framesRun) + ", before the frame --screenshot waits for (" +
               std::to_string(std::max(p.options.frames, 1)) + "): no screenshot written to " + p.options.screenshot);
    return 1;
  }
  return p.platform && p.platform->screenshotFailed() ? 1 : 0;
}

Engine& App::engine() { return parts_->engine; }
Session& App::session() { return *parts_->session; }
PlatformFrame& App::platform() { return *parts_->platform; }
Renderer& App::renderer() { return *parts_->renderer; }
Window* App::window() { return parts_->window.get(); }

#ifndef __EMSCRIPTEN__
// The browser build's run() hands the frames to the page (browser_loop_web.cpp).
int run(const Options& options) {
  App app(options);
  if (int code = app.start()) return code;
  while (app.step()) {
  }
  return app.finish();
}
#endif

}  // namespace sw::app
