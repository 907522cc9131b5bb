/*
 * Turns a label's text, colours and canvas-unit sizes into one CanvasText, scaled to screen pixels
 * and added to the draw list.
 */
#include "platform/ui/ui_label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw {

void UiLabel::reflect(Reflect<UiLabel>& r) {
  r.field("Text", &UiLabel::Text)
      .field("FontSize", &UiLabel::FontSize)
      .field("Color", &UiLabel::Color)
      .field("Alignment", &UiLabel::Alignment)
      .field("OutlineWidth", &UiLabel::OutlineWidth)
      .field("OutlineColor", &UiLabel::OutlineColor);
}

namespace {

HorizontalAlign horizontalAlign(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left: return HorizontalAlign::Left;
    case TextAlignment::Right: return HorizontalAlign::Right;
    // Leaves the switch for the shared return, so a value outside the enum is centred as well.
    case TextAlignment::Center: break;
  }
  return HorizontalAlign::Centre;
}

}  // namespace

void UiLabel::addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const {
  if (Text.empty()) return;
  // This is the unrotated rect, so a Rotation on the object's own UiRect does not turn the text.
  const ScreenRect area = canvasRectOf(&gameObject(), canvas);
  CanvasText text;
  text.text = Text;
  // Rounded to whole pixels and kept at 1 or more: size 25 at scale 0.5 is 12.5 and becomes 13,
  // while size 0 becomes 1.
  text.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(FontSize) * canvas.pixelScale())));
  text.color = Color;
  text.rectMin = area.min();
  text.rectMax = area.max();
  text.horizontal = horizontalAlign(Alignment);
  text.vertical = VerticalAlign::Middle;
  // At least a pixel, so a thin outline does not vanish on a low-density screen.
  if (OutlineWidth > 0.0f)
    text.outlineWidth = std::max(1, static_cast<int>(std::lround(OutlineWidth * canvas.pixelScale())));
  text.outlineColor = OutlineColor;
  list.addText(std::move(text));
}

}  // namespace sw
