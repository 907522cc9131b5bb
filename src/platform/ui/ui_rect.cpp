/*
 * Places UI objects on screen by walking up the object tree and resolving each UiRect inside its
 * parent's rect. The fields stay in canvas units; layout scales the offsets to pixels, and
 * setScreenPosition divides by the same scale on the way back. Rects are worked out anew on each
 * call, so a changed field shows in the next query.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_system.h"

namespace sw {

void UiRect::reflect(Reflect<UiRect>& r) {
  r.field("AnchorMin", &UiRect::AnchorMin)
      .field("AnchorMax", &UiRect::AnchorMax)
      .field("OffsetMin", &UiRect::OffsetMin)
      .field("OffsetMax", &UiRect::OffsetMax)
      .field("Pivot", &UiRect::Pivot)
      .field("Rotation", &UiRect::Rotation);
}

RectLayout UiRect::layout(float pixelScale) const {
  RectLayout l;
  l.anchorMin = AnchorMin;
  l.anchorMax = AnchorMax;
  l.offsetMin = OffsetMin * pixelScale;
  l.offsetMax = OffsetMax * pixelScale;
  l.pivot = Pivot;
  l.rotationDegrees = Rotation;
  return l;
}

CanvasSystem& UiRect::canvas() const { return scene().system<CanvasSystem>(); }

ScreenRect UiRect::screenRect() const { return canvasRectOf(&gameObject(), canvas()); }

RotatedRect UiRect::rotatedScreenRect() const { return rotatedCanvasRectOf(gameObject(), canvas()); }

void UiRect::setAnchors(Vec2 min, Vec2 max) {
  AnchorMin = min;
  AnchorMax = max;
}

// Rotation can be ignored here, because the rect turns about this very point.
Vec2 UiRect::screenPosition() const {
  const ScreenRect rect = screenRect();
  return rect.position + rect.size * Pivot;
}

void UiRect::setScreenPosition(Vec2 position) {
  // The shift is in pixels but the offsets are not: at scale 2, a move of 30 pixels adds 15 to
  // both. The scale must not be zero.
  const Vec2 shift = (position - screenPosition()) / canvas().pixelScale();
  OffsetMin += shift;
  OffsetMax += shift;
}

ScreenRect canvasRectOf(const GameObject* object, const CanvasSystem& canvas) {
  // Ends the recursion: above the topmost object lies the whole screen.
  if (!object) return canvas.screenRect();
  const ScreenRect parent = canvasRectOf(object->parent(), canvas);
  if (const auto* rect = object->getComponent<UiRect>()) return rect->layout(canvas.pixelScale()).computeRect(parent);
  return parent;
}

RotatedRect rotatedCanvasRectOf(const GameObject& object, const CanvasSystem& canvas) {
  const ScreenRect parent = canvasRectOf(object.parent(), canvas);
  if (const auto* rect = object.getComponent<UiRect>())
    return rect->layout(canvas.pixelScale()).computeRotatedRect(parent);
  return {parent, parent.position + parent.size * 0.5f, 0.0f};
}

}  // namespace sw
