#pragma once
#include <vector>

#include "platform/core/scene_system.h"

namespace sw {

class Animator;

// Advances the scene's Animators once per frame, after delayed calls and sequences, in the order
// they were created; disabled ones and those on inactive objects wait.
class AnimationSystem : public SceneSystem {
public:
  explicit AnimationSystem(Scene& scene) : SceneSystem(scene) {}

  void onAnimate(float dt) override;

private:
  friend class Animator;
  void add(Animator& animator);
  void remove(Animator& animator);

  // Creation order; a removed entry becomes null so an advance in progress keeps its place.
  std::vector<Animator*> animators_;
};

}  // namespace sw
