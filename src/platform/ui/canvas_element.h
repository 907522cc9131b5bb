#pragma once
#include "platform/core/component.h"
#include "platform/render/canvas_draw_list.h"

namespace sw {

class CanvasSystem;

// A component that draws into the canvas. While active and enabled it is listed with its
// scene's CanvasSystem, which draws the listed elements in hierarchy order (parents before
// children, siblings in order). Subclasses that override the enable hooks call these first.
class CanvasElement : public Component {
public:
  virtual void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const = 0;

protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sw
