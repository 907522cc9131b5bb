#pragma once

namespace sw {

// Registers the Animator component by its type name.
void registerAnimationTypes();

}  // namespace sw
