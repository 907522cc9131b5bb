#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"

namespace sw {

void AnimationSystem::add(Animator& animator) { animators_.push_back(&animator); }

void AnimationSystem::remove(Animator& animator) {
  std::replace(animators_.begin(), animators_.end(), &animator, static_cast<Animator*>(nullptr));
}

void AnimationSystem::onAnimate(float dt) {
  std::erase(animators_, nullptr);
  // Animators created by event handlers during this pass start on the next frame.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* animator = animators_[i];
    if (animator && animator->isActiveAndEnabled()) animator->advance(dt);
  }
}

}  // namespace sw
