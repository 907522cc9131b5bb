/*
 * Turns the canvas's safe rectangle into anchor fractions of the screen and applies them to the
 * rect on this object. The rect must already be there when onCreate runs, or the anchors are left
 * as they were.
 */
#include "hud/safe_area.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/safe_area_anchors.h"

namespace sw {

void SafeArea::reflect(Reflect<SafeArea>& r) {
  r.field("MinAnchor", &SafeArea::MinAnchor).field("MaxAnchor", &SafeArea::MaxAnchor);
}

void SafeArea::onCreate() {
  rectTransform = gameObject().getComponent<UiRect>();
  if (!rectTransform) return;
  const CanvasSystem& canvas = scene().system<CanvasSystem>();
  safeArea = canvas.safeArea();
  const AnchorRange anchors = safeAreaAnchors(safeArea, canvas.screenSize());
  MinAnchor = anchors.min;
  MaxAnchor = anchors.max;
  rectTransform->setAnchors(MinAnchor, MaxAnchor);
}

}  // namespace sw
