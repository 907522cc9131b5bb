#pragma once
#include <array>
#include <string>

#include "platform/ui/canvas_element.h"

namespace sw {

enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"Left", "Center", "Right"};
};

// Text inside the object's rect, vertically centred.
class UiLabel : public CanvasElement {
public:
  std::string Text;
  int FontSize = 24;  // canvas units; rasterised at FontSize times the pixel scale
  sw::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
  TextAlignment Alignment = TextAlignment::Center;
  // A ring round the glyphs, canvas units (0: none), so that text over the world reads on any ground.
  float OutlineWidth = 0.0f;
  sw::Color OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  static void reflect(Reflect<UiLabel>& r);

  void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const override;
};

}  // namespace sw
