#pragma once
#include "platform/ui/canvas_element.h"

namespace sw {

// A filled rectangle covering the object's rect (turned with it), with optional rounded corners.
class UiImage : public CanvasElement {
public:
  sw::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
  float CornerRadius = 0.0f;  // canvas units; 0 is square

  static void reflect(Reflect<UiImage>& r);

  void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const override;
};

}  // namespace sw
