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

  static void reflect(Reflect<UiLabel>& r);

  void addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const override;
};

}  // namespace sw
