#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/render/render_tracked.h"

namespace sw {

class MeshHolder;

// One mesh to draw this frame, its material already resolved to a colour.
struct MeshDraw {
  const MeshHolder* holder = nullptr;
  Mat4 model{1.0f};
  Color color;
};

// Base of the components that draw meshes: the scene's RenderSystem asks each active and
// enabled one for its draws every frame.
class RendererComponent : public RenderTracked<RendererComponent> {
public:
  virtual void collectDraws(std::vector<MeshDraw>& out) const = 0;
};

}  // namespace sw
