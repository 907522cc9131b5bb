#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace sw {

// A platform part that takes part in every frame: reads events first, draws after the scene.
class FrameHook {
public:
  virtual ~FrameHook() = default;
  virtual void pollEvents() {}
  virtual void render(Scene&) {}
};

// Runs frames in the fixed order: events, physics steps, per-frame work, delayed calls and
// sequences, animation, after-all-work, rendering, end of frame (destructions, scene load).
class Engine {
public:
  using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  Clock& clock() { return clock_; }
  Scene* scene() const { return scene_.get(); }
  void setScene(std::unique_ptr<Scene> scene);

  // The build's list of scenes, in build-index order, and how a scene is made from its name.
  void setBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  void setSceneFactory(SceneFactory factory) { factory_ = std::move(factory); }
  // Takes effect at the end of the frame. False for an unknown name or index.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Replaces the scene at once (start-up, tools).
  bool openScene(const std::string& name);

  void addFrameHook(FrameHook* hook) { hooks_.push_back(hook); }
  void removeFrameHook(FrameHook* hook) { std::erase(hooks_, hook); }

  // Engine-wide services (renderer, store, input, ...) by type.
  template <class T>
  void provide(T* service) {
    services_[typeid(T)] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // While paused a frame reads events and draws, but the scene does not advance and its clocks
  // stand still, so resuming carries on exactly where it stopped.
  void setPaused(bool paused) { clock_.paused = paused; }
  bool paused() const { return clock_.paused; }

  void frame(double realDelta);
  // Wall-clock milliseconds the last frame spent in its physics steps.
  double lastPhysicsMilliseconds() const { return physicsMilliseconds_; }
  // Runs the quit hooks of every component once and asks the loop to stop.
  void quit();
  bool quitRequested() const { return quit_; }

private:
  Clock clock_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::string> buildScenes_;
  SceneFactory factory_;
  std::string pendingScene_;
  std::vector<FrameHook*> hooks_;
  std::unordered_map<std::type_index, void*> services_;
  Engine* previous_;
  bool quit_ = false;
  double physicsMilliseconds_ = 0;
};

}  // namespace sw
