/*
 * Turns the object's rotated canvas rect, colour and corner radius into one CanvasRect for the
 * draw list.
 */
#include "platform/ui/ui_image.h"

#include "platform/core/reflect.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw {

void UiImage::reflect(Reflect<UiImage>& r) {
  r.field("Color", &UiImage::Color).field("CornerRadius", &UiImage::CornerRadius);
}

void UiImage::addToCanvas(CanvasDrawList& list, const CanvasSystem& canvas) const {
  const RotatedRect area = rotatedCanvasRectOf(gameObject(), canvas);
  CanvasRect rect;
  rect.centre = area.rect.position + area.rect.size * 0.5f;
  rect.size = area.rect.size;
  rect.color = Color;
  rect.rotationDegrees = area.rotationDegrees;
  // The draw list takes the pivot as a fraction: 150 in a rect from 100, 200 wide, gives 0.25. An
  // empty rect would divide by zero, so it uses the middle.
  rect.pivot = area.rect.size.x > 0.0f && area.rect.size.y > 0.0f ? (area.pivot - area.rect.position) / area.rect.size
                                                                  : Vec2{0.5f};
  rect.cornerRadius = CornerRadius * canvas.pixelScale();
  list.addRect(rect);
}

}  // namespace sw
