/*
 * Makes Animator known to the type registry under its own name.
 */
#include "platform/animation/animation_types.h"

#include "platform/animation/animator.h"
#include "platform/core/reflect.h"

namespace sw {

void registerAnimationTypes() { TypeRegistry::instance().add<Animator>("Animator"); }

}  // namespace sw
