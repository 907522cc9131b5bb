/*
 * Advances one scene frame by frame and replaces it between frames. loadScene only records a name,
 * which frame() passes to openScene at its end; that needs a scene factory to be set. The newest
 * engine is the current one, and Time reads its clock.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/log.h"

namespace sw {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : previous_(g_current) {
  g_current = this;
  Time::setClock(&clock_);
}

Engine::~Engine() {
  // The scene ends while this engine and its clock are still current, so its teardown can use
  // both.
  scene_.reset();
  // Engines must end in reverse order of creation, or this could restore one already gone.
  g_current = previous_;
  Time::setClock(previous_ ? &previous_->clock_ : nullptr);
}

Engine* Engine::current() { return g_current; }

void Engine::setScene(std::unique_ptr<Scene> scene) {
  scene_.reset();
  scene_ = std::move(scene);
}

bool Engine::loadScene(const std::string& name) {
  if (std::find(buildScenes_.begin(), buildScenes_.end(), name) == buildScenes_.end()) {
    log::error("no scene named " + name + " in the build's scene list");
    return false;
  }
  pendingScene_ = name;
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
    log::error("no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  pendingScene_ = buildScenes_[static_cast<std::size_t>(buildIndex)];
  return true;
}

bool Engine::openScene(const std::string& name) {
  if (!factory_) return false;
  scene_.reset();  // the old scene's objects end before the new ones are created
  // A null result leaves the engine without a scene, as the old one has already ended.
  scene_ = factory_(name);
  return scene_ != nullptr;
}

void Engine::frame(double realDelta) {
  clock_.beginFrame(realDelta);
  for (FrameHook* h : hooks_) h->pollEvents();
  if (scene_) {
    Scene& s = *scene_;
    physicsMilliseconds_ = 0;
    if (!clock_.paused) {
      const auto physicsStart = std::chrono::steady_clock::now();
      int steps = clock_.physicsStepsDue();
      for (int i = 0; i < steps; ++i) {
        clock_.advanceFixedStep();
        s.fixedUpdate(static_cast<float>(clock_.fixedDeltaTime));
      }
      physicsMilliseconds_ =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - physicsStart).count();
      s.update(clock_.deltaTime);
      s.runScheduler();
      s.animate(clock_.deltaTime);
      s.lateUpdate();
    }
    s.render();
    for (FrameHook* h : hooks_) h->render(s);
    s.endFrame();
  }
  if (!pendingScene_.empty()) {
    // Emptied first, so a loadScene call made while the new scene is built stays pending for the
    // next frame.
    std::string name = std::exchange(pendingScene_, {});
    if (!openScene(name)) log::error("scene " + name + " could not be loaded");
  }
}

void Engine::quit() {
  if (quit_) return;
  // Set before the hooks run, so a hook that calls quit() returns at once.
  quit_ = true;
  if (scene_) scene_->applicationQuit();
}

}  // namespace sw
