#pragma once
#include <memory>

#include "platform/core/scene.h"

namespace sw {

// An object template loaded from a file: its objects live in an inert scene of their own and
// are only ever copied.
struct Template {
  std::unique_ptr<Scene> holder;
  GameObject* root = nullptr;
};

}  // namespace sw
