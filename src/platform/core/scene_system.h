#pragma once

namespace sw {

class Scene;

// An engine service that lives with one scene (physics world, navigation, animation, renderers).
// The scene calls the hooks at their places in the frame.
class SceneSystem {
public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;
  virtual ~SceneSystem() = default;

  virtual void onSceneLoaded() {}              // after the scene file's objects were created
  virtual void onPhysicsStep(float /*dt*/) {}  // after every component's per-physics-step work
  virtual void onFrameUpdate(float /*dt*/) {}  // after every component's per-frame work
  virtual void onAnimate(float /*dt*/) {}      // after delayed calls and sequences
  virtual void onRender() {}                   // after after-all-work

  Scene& scene() const { return scene_; }

private:
  Scene& scene_;
};

}  // namespace sw
