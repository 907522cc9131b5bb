#pragma once
#include "platform/core/component.h"

namespace sw {

// Base of the components the scene's RenderSystem keeps: listed while active and enabled.
// Defined in render_system.cpp for each such component type.
template <class Self>
class RenderTracked : public Component {
protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sw
