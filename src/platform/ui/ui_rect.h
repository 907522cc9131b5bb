#pragma once
#include "platform/core/component.h"
#include "platform/ui/rect_layout.h"

namespace sw {

class CanvasSystem;

// Where a UI object sits inside its parent's rect (the nearest ancestor with a UiRect, else
// the whole screen). Offsets are in canvas units: screen pixels times the canvas's pixel scale.
// Rotation turns only this rect's own drawing and hit area, not its children.
class UiRect : public Component {
public:
  Vec2 AnchorMin{0.5f};
  Vec2 AnchorMax{0.5f};
  Vec2 OffsetMin{0.0f};
  Vec2 OffsetMax{0.0f};
  Vec2 Pivot{0.5f};
  float Rotation = 0.0f;  // degrees, counter-clockwise on screen

  static void reflect(Reflect<UiRect>& r);

  // The layout with offsets turned into screen pixels.
  RectLayout layout(float pixelScale) const;
  ScreenRect screenRect() const;
  RotatedRect rotatedScreenRect() const;

  void setAnchors(Vec2 min, Vec2 max);
  // The pivot point in screen pixels; setting it moves the rect, keeping its size.
  Vec2 screenPosition() const;
  void setScreenPosition(Vec2 position);
  float rotation() const { return Rotation; }
  void setRotation(float degrees) { Rotation = degrees; }

private:
  CanvasSystem& canvas() const;
};

// The screen rect of an object's own UiRect, or of the nearest ancestor's when it has none
// (the whole screen at the top): a UiImage without a rect fills its parent.
ScreenRect canvasRectOf(const GameObject* object, const CanvasSystem& canvas);
// The same turned by the object's own rotation about its pivot (no rotation without a rect).
RotatedRect rotatedCanvasRectOf(const GameObject& object, const CanvasSystem& canvas);

}  // namespace sw
