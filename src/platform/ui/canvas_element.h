#pragma once
#include "platform/core/component.h"
#include "platform/render/canvas_draw_list.h"

namespace sw {

class CanvasSystem;

// A component that draws into the canvas. CanvasSystem walks the hierarchy each frame (parents
// before children, siblings in order) and asks every active, enabled element to add itself, so
// no element is ever registered and none can be left dangling.
class CanvasElement : public Component {
public:
  virtual void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const = 0;
};

}  // namespace sw
