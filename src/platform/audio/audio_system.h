#pragma once
#include "platform/core/scene_system.h"

namespace sw {

// Advances the engine-wide AudioDevice's audio clock by each frame's real (unscaled) time, so
// sounds end on schedule even while the game is paused. The app does not advance it itself.
// Made by the first AudioSourceComponent of the scene.
class AudioSystem : public SceneSystem {
public:
  explicit AudioSystem(Scene& scene) : SceneSystem(scene) {}

  void onFrameUpdate(float dt) override;
};

}  // namespace sw
