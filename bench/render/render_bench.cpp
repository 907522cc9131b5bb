/*
 * Times one fixed, hand-built frame, once through the GL renderer in a real window and once
 * through the null renderer. LevelScene uploads its meshes and fills a list of draw items, and
 * renderFrame submits that list between beginFrame and endFrame. Both benchmarks build the scene
 * before their timed loop, so mesh creation and upload stay out of the result.
 */
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/null_renderer.h"

namespace sw {
namespace {

// A level-sized frame: 500 bricks, 100 stones and 6 characters on a ground plane.
struct LevelScene {
  // 607 entries in all: 1 + 500 + 100 + 6.
  std::vector<DrawItem> items;

  // The items hold mesh ids handed out by this renderer, so draw the scene only with the renderer
  // that built it.
  explicit LevelScene(Renderer& renderer) {
    MeshId ground = renderer.uploadMesh(makePlane({120, 120}));
    MeshId brick = renderer.uploadMesh(makeBox({1.0f, 0.5f, 0.5f}));
    MeshId capsule = renderer.uploadMesh(makeCapsule(0.5f, 2.0f));
    std::vector<MeshId> rocks;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) rocks.push_back(renderer.uploadMesh(makeRock(seed)));
    const Color palette[] = {{0.85f, 0.3f, 0.25f}, {0.95f, 0.8f, 0.3f}, {0.3f, 0.6f, 0.9f}, {0.5f, 0.8f, 0.4f}};
    items.push_back({ground, Mat4(1.0f), {0.8f, 0.85f, 0.75f}});
    for (int i = 0; i < 500; ++i) {
      // 25 bricks to a row, 5 rows to a layer, 4 layers. Brick 130 is column 5, row 0, layer 1, so
      // it lands at (-8.5, 0.75, 4.0).
      Vec3 p(static_cast<float>(i % 25) * 1.1f - 14.0f, 0.25f + static_cast<float>(i / 125) * 0.5f,
             static_cast<float>((i / 25) % 5) * 0.6f + 4.0f);
      items.push_back({brick, glm::translate(Mat4(1.0f), p), palette[i % 4]});
    }
    for (int i = 0; i < 100; ++i) {
      Vec3 p(static_cast<float>(i % 10) * 3.0f - 15.0f, 0.2f, static_cast<float>(i / 10) * 3.0f - 20.0f);
      // The four rock meshes take turns, 25 stones each.
      items.push_back(
          {rocks[static_cast<std::size_t>(i) % rocks.size()], glm::translate(Mat4(1.0f), p), {0.55f, 0.55f, 0.6f}});
    }
    for (int i = 0; i < 6; ++i)
      items.push_back(
          {capsule, glm::translate(Mat4(1.0f), Vec3(static_cast<float>(i) * 2.0f - 5.0f, 1.0f, 0.0f)), palette[i % 4]});
  }
};

Camera levelCamera(const glm::ivec2& size) {
  Camera camera;
  camera.viewportSize = {size.x, size.y};
  camera.position = {0, 12, -22};
  camera.rotation = quatFromEuler({28, 0, 0});
  return camera;
}

void renderFrame(Renderer& renderer, const LevelScene& scene, const Camera& camera) {
  DirectionalLight light;
  light.shadowBox = {{0, 0, 0}, 30.0f, 80.0f};
  renderer.beginFrame(camera, light, {});
  for (const DrawItem& item : scene.items) renderer.submit(item);
  renderer.endFrame();
}

void BM_GlFrameLevel1280x720(benchmark::State& state) {
  WindowOptions options;
  // With vsync on, swapBuffers could wait for the display and that wait would be timed.
  options.vsync = false;
  std::string whyNot;
  auto window = Window::open(options, &whyNot);
  if (!window) {
    state.SkipWithError(("no display: " + whyNot).c_str());
    return;
  }
  // Declared after the window, so it is destroyed first, while the window still exists.
  auto renderer = GlRenderer::create(*window);
  if (!renderer) {
    state.SkipWithError("GlRenderer could not start");
    return;
  }
  LevelScene scene(*renderer);
  Camera camera = levelCamera(window->drawableSize());
  for (auto _ : state) {
    renderFrame(*renderer, scene, camera);
    glFinish();  // count the GPU's work, not just command submission
    window->swapBuffers();
  }
  // Read after the loop, these describe the last frame, which stands for the rest because each
  // submits the same items.
  state.counters["draw_calls"] = renderer->drawCallsLastFrame();
  state.counters["shadow_draw_calls"] = renderer->statsLastFrame().shadowDrawCalls;
  state.counters["items"] = renderer->statsLastFrame().drawItems;
}
// Wall time, since CPU time can miss the wait for the GPU in glFinish.
BENCHMARK(BM_GlFrameLevel1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: submission and batching.
void BM_NullFrameLevel(benchmark::State& state) {
  NullRenderer renderer;
  LevelScene scene(renderer);
  Camera camera = levelCamera({1280, 720});
  for (auto _ : state) renderFrame(renderer, scene, camera);
  state.counters["draw_calls"] = renderer.drawCallsLastFrame();
}
BENCHMARK(BM_NullFrameLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
