#pragma once
#include "platform/core/engine.h"

namespace sw {

// An engine-wide service, or null when the running engine has none (tests, tools).
template <class T>
T* engineService() {
  Engine* engine = Engine::current();
  return engine ? engine->service<T>() : nullptr;
}

}  // namespace sw
