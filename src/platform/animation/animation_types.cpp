#include "platform/animation/animation_types.h"

#include "platform/animation/animator.h"

namespace sw {

void registerAnimationTypes() { TypeRegistry::instance().add<Animator>("Animator"); }

}  // namespace sw
