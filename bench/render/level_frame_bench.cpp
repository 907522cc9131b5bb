// Shipped levels drawn as the game window draws them: the scene, then the canvas, in a real GL
// window (run under Xvfb with Mesa llvmpipe). The level stands as at the end of its race, with
// its own building complete and the city of the world's earlier levels around it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/auto_player.h"
#include "app/registration.h"
#include "building/building.h"
#include "flow/main_game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/data/scene_file.h"
#include "platform/input/move_input.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_system.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas_system.h"
#include "source_assets.h"

namespace {

constexpr int kLevelsPerWorld = 8;
constexpr int kLargestWorld = 0, kLargestLevel = 7;  // World1's last level

class LevelFrame {
public:
  // racing: the level as its race starts, played by the built-in player, rather than finished.
  LevelFrame(int world, int level, sw::Vec2 screen, bool racing = false)
      : prefs_((std::filesystem::temp_directory_path() / "sw_bench_render.sqlite").string()), screen_(screen) {
    sw::app::registerComponentTypes();
    sw::app::addAssetLoaders(assets_);
    engine_.provide(&prefs_);
    engine_.provide(&audio_);
    engine_.provide(&input_);
    prefs_.setInt("World", world);
    // The city a player has on reaching this level: each earlier building where its site stood.
    for (int n = 0; n < level; ++n) {
      prefs_.setInt("Level", n);
      if (!open(world)) return;
      sw::MainGame& main = mainGame();
      if (!main.DefaultBuilding) return;
      prefs_.setVector("DataBuildingPosition" + std::to_string(n), main.DefaultBuilding->transform().position());
      prefs_.setColor("DataBuildingColor" + std::to_string(n),
                      main.Colors[static_cast<std::size_t>(n) % main.Colors.size()]);
    }
    prefs_.setInt("Level", level);
    if (!open(world)) return;
    sw::MainGame& main = mainGame();
    if (static_cast<std::size_t>(level) >= main.Levels.size() || !main.DefaultBuilding) return;
    if (racing)
      input_.setAutopilot([this] { return player_.axes(); });
    else
      for (const auto& brick : main.DefaultBuilding->getComponent<sw::Building>()->ListBricks) brick->setActive(true);
    engine_.frame(1.0 / 60.0);
    ready_ = true;
  }

  bool ready() const { return ready_; }

  void play() {
    input_.update();
    engine_.frame(1.0 / 60.0);
  }

  void draw(sw::Renderer& renderer) {
    sw::Scene& scene = *engine_.scene();
    scene.system<sw::RenderSystem>().draw(renderer);
    scene.system<sw::CanvasSystem>().draw(renderer);
    renderer.endFrame();
  }

private:
  bool open(int world) {
    const std::string name = "World" + std::to_string(world + 1);
    auto scene = std::make_unique<sw::Scene>(name);
    scene->system<sw::CanvasSystem>().setScreenSize(screen_);
    scene->system<sw::RenderSystem>().setScreenSize(screen_);
    sw::loadSceneFile(*scene, assets_, "scenes/" + name + ".json");
    engine_.setScene(std::move(scene));
    return mainGameOrNull() != nullptr;
  }
  sw::MainGame* mainGameOrNull() {
    sw::GameObject* o = engine_.scene()->findWithTag("MainGame");
    return o ? o->getComponent<sw::MainGame>() : nullptr;
  }
  sw::MainGame& mainGame() { return *mainGameOrNull(); }

  sw::PreferenceStore prefs_;
  sw::AudioDevice audio_{sw::AudioSettings{true}};
  sw::MoveInput input_{sw::FloatingJoystick::Settings{}};
  sw::AssetRegistry assets_{SW_ASSET_DIR};
  sw::Engine engine_;
  sw::app::AutoPlayer player_{engine_};
  sw::Vec2 screen_;
  bool ready_ = false;
};

void countDrawCalls(benchmark::State& state, const sw::Renderer& renderer) {
  const sw::FrameStats& stats = renderer.statsLastFrame();
  state.counters["draw_calls"] = stats.sceneDrawCalls;
  state.counters["shadow_draw_calls"] = stats.shadowDrawCalls;
  state.counters["canvas_draw_calls"] = stats.canvasDrawCalls;
  state.counters["items"] = stats.drawItems;
  state.counters["drawn"] = stats.sceneInstances;
  state.counters["shadow_casters"] = stats.shadowInstances;
  state.counters["still_layer_casters"] = stats.layerInstances;
  state.counters["shadow_texels"] = stats.shadowTexels.x * stats.shadowTexels.y;
  // Shares of the scene target's tiles where the ground may take a shadow, where an edge may show.
  const double tiles = std::max(stats.tiles, 1);
  state.counters["shadowed_tiles"] = stats.shadowedTiles / tiles;
  state.counters["edge_tiles"] = stats.edgeTiles / tiles;
  state.counters["tile_rects"] = stats.tileRects;
}

// A window without vsync (1280 x 720 unless asked otherwise) and its renderer, or false with the
// benchmark skipped.
bool openGl(benchmark::State& state, const sw::GlRendererOptions& look, std::unique_ptr<sw::Window>& window,
            std::unique_ptr<sw::GlRenderer>& renderer, glm::ivec2 size = {1280, 720}) {
  sw::WindowOptions options;
  options.vsync = false;
  options.width = size.x;
  options.height = size.y;
  std::string whyNot;
  window = sw::Window::open(options, &whyNot);
  if (!window) {
    state.SkipWithError(("no display: " + whyNot).c_str());
    return false;
  }
  renderer = sw::GlRenderer::create(*window, look);
  if (!renderer) state.SkipWithError("GlRenderer could not start");
  return renderer != nullptr;
}

// Arguments: world index, level index, render scale in percent. Timed to the end of the GPU's
// work, in a 1280 x 720 window.
void BM_GlFrameLevel(benchmark::State& state) {
  sw::GlRendererOptions look;
  look.renderScale = static_cast<float>(state.range(2)) / 100.0f;
  std::unique_ptr<sw::Window> window;
  std::unique_ptr<sw::GlRenderer> renderer;
  if (!openGl(state, look, window, renderer)) return;
  const glm::ivec2 size = window->drawableSize();
  LevelFrame level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), {size.x, size.y});
  if (!level.ready()) {
    state.SkipWithError("the world has no such level");
    return;
  }
  // A level is on screen for minutes: time its frames after the still shadow layer has settled.
  for (int i = 0; i <= sw::StillShadowLayer::kSettleFrames; ++i) level.draw(*renderer);
  glFinish();
  int rebuilds = 0;
  for (auto _ : state) {
    level.draw(*renderer);
    glFinish();  // count the GPU's work, not just command submission
    window->swapBuffers();
    rebuilds += renderer->statsLastFrame().layerRebuilds;
  }
  countDrawCalls(state, *renderer);
  // Of the still shadow layer, per frame: none while nothing moves.
  state.counters["layer_rebuilds"] = benchmark::Counter(rebuilds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GlFrameLevel)
    ->ArgsProduct({{kLargestWorld}, {kLargestLevel}, {100, 75, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One full-window triangle of a constant colour: the least a layer over the whole window costs.
const sw::ShaderPair kTrivialLayerShader{"trivial layer", R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)",
                                         R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.5, 0.6, 0.7, 1.0); }
)"};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

template <typename Draw>
double timedFrame(sw::Window& window, Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  draw();
  glFinish();
  window.swapBuffers();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every shipped level as a player sees it, at full scale, in a landscape (0) or portrait (1)
// window. Each iteration also draws the floor in the same window, so noise from the rest of the
// machine moves both alike: a clear and present alone, and the clear with one trivial full-window
// layer. Arguments: world index, level index, orientation. Counters in ms; frame_over_floor is the
// medians' ratio.
void BM_GlFrameEveryLevel(benchmark::State& state) {
  const glm::ivec2 size = state.range(2) == 0 ? glm::ivec2(1280, 720) : glm::ivec2(720, 1280);
  std::unique_ptr<sw::Window> window;
  std::unique_ptr<sw::GlRenderer> renderer;
  if (!openGl(state, sw::GlRendererOptions{}, window, renderer, size)) return;
  const glm::ivec2 drawable = window->drawableSize();
  LevelFrame level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), {drawable.x, drawable.y});
  if (!level.ready()) {
    state.SkipWithError("the world has no such level");
    return;
  }
  const sw::GlProgram layer(kTrivialLayerShader, window->glslDialect());
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  const auto clear = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  const auto clearAndLayer = [&] {
    clear();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(layer.id());
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  };
  for (int i = 0; i <= sw::StillShadowLayer::kSettleFrames; ++i) level.draw(*renderer);
  glFinish();
  std::vector<double> frames, floors, layers;
  for (auto _ : state) {
    const double frame = timedFrame(*window, [&] { level.draw(*renderer); });
    state.SetIterationTime(frame);
    state.PauseTiming();
    frames.push_back(frame);
    floors.push_back(timedFrame(*window, clear));
    layers.push_back(timedFrame(*window, clearAndLayer));
    state.ResumeTiming();
  }
  glDeleteVertexArrays(1, &vao);
  // Overdraw: fragments that passed the depth test over one frame, per window pixel. The canvas
  // and a full-window copy count too; the shadow passes draw nothing while the level stands still.
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  level.draw(*renderer);
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &query);
  state.counters["drawn_per_pixel"] = static_cast<double>(samples) / (static_cast<double>(drawable.x) * drawable.y);
  // SW_BENCH_SCREENSHOTS=<folder> keeps each level's picture, to compare builds pixel by pixel.
  if (const char* folder = std::getenv("SW_BENCH_SCREENSHOTS"); folder && *folder) {
    level.draw(*renderer);
    const std::string name = "w" + std::to_string(state.range(0) + 1) + "l" + std::to_string(state.range(1) + 1) +
                             (state.range(2) == 0 ? "-landscape" : "-portrait") + ".png";
    sw::writePng((std::filesystem::path(folder) / name).string(), renderer->readPixels());
  }
  countDrawCalls(state, *renderer);
  state.counters["median_ms"] = median(frames) * 1e3;
  state.counters["p95_ms"] = percentile95(frames) * 1e3;
  state.counters["floor_ms"] = median(floors) * 1e3;
  state.counters["layer_ms"] = median(layers) * 1e3;
  state.counters["frame_over_floor"] = median(frames) / std::max(median(floors), 1e-9);
}
BENCHMARK(BM_GlFrameEveryLevel)
    ->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, kLevelsPerWorld - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(120);

// A race on the largest level, played by the built-in player, drawn frame by frame at scale 0.5
// (the lowest the dynamic resolution goes): the characters run and carry bricks, the camera follows, bricks are laid. Counts how
// often the still shadow layer is drawn again, whole or in part. Argument: 1 to keep the layer, 0 for a full shadow
// pass every frame.
void BM_GlRaceFrameLevel(benchmark::State& state) {
  sw::GlRendererOptions look;
  look.renderScale = 0.5f;
  look.cacheStillShadows = state.range(0) != 0;
  std::unique_ptr<sw::Window> window;
  std::unique_ptr<sw::GlRenderer> renderer;
  if (!openGl(state, look, window, renderer)) return;
  const glm::ivec2 size = window->drawableSize();
  sw::Random::seed(4);  // the same race with and without the layer
  LevelFrame level(kLargestWorld, kLargestLevel, {size.x, size.y}, true);
  if (!level.ready()) {
    state.SkipWithError("the world has no such level");
    return;
  }
  int rebuilds = 0, repairs = 0, slides = 0, adds = 0, moving = 0;
  double rebuildSeconds = 0, slideSeconds = 0;  // the frames that drew the layer again whole, that slid it
  double worstSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    level.play();
    level.draw(*renderer);
    glFinish();
    window->swapBuffers();
    const sw::FrameStats& stats = renderer->statsLastFrame();
    rebuilds += stats.layerRebuilds;
    repairs += stats.layerRepairs;
    slides += stats.layerSlides;
    adds += stats.layerAdds;
    moving += stats.shadowInstances;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (stats.layerRebuilds) rebuildSeconds += seconds;
    if (stats.layerSlides) slideSeconds += seconds;
    worstSeconds = std::max(worstSeconds, seconds);
  }
  countDrawCalls(state, *renderer);
  state.counters["layer_rebuilds"] = benchmark::Counter(rebuilds, benchmark::Counter::kAvgIterations);
  state.counters["moving_casters"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
  state.counters["layer_repairs"] = benchmark::Counter(repairs, benchmark::Counter::kAvgIterations);
  state.counters["layer_adds"] = benchmark::Counter(adds, benchmark::Counter::kAvgIterations);
  state.counters["rebuild_frame_ms"] = rebuilds ? rebuildSeconds * 1e3 / rebuilds : 0.0;
  state.counters["layer_slides"] = benchmark::Counter(slides, benchmark::Counter::kAvgIterations);
  state.counters["slide_frame_ms"] = slides ? slideSeconds * 1e3 / slides : 0.0;
  state.counters["worst_frame_ms"] = worstSeconds * 1e3;
}
// 20 s of game time from the start of the race, the game's own work included.
BENCHMARK(BM_GlRaceFrameLevel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1200);

// Draw calls of every level of both worlds, counted by the null renderer, which batches as the
// GL one does; the time is the CPU's submission and batching.
void BM_DrawCallsOfLevel(benchmark::State& state) {
  LevelFrame level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), {1280, 720});
  if (!level.ready()) {
    state.SkipWithError("the world has no such level");
    return;
  }
  sw::NullRenderer renderer;
  for (auto _ : state) level.draw(renderer);
  countDrawCalls(state, renderer);
}
BENCHMARK(BM_DrawCallsOfLevel)
    ->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, kLevelsPerWorld - 1, 1)})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
