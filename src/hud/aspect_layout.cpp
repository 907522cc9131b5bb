/*
 * Chooses between two sets of anchors and offsets by comparing the screen's height with its width,
 * and writes the chosen set to the rect on the same object. It does so at start and again on each
 * late update, so a turned screen needs no event, and a placement set elsewhere lasts only until
 * the next late update.
 */
#include "hud/aspect_layout.h"

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_system.h"

namespace sw {

void AspectLayout::reflect(Reflect<AspectLayout>& r) {
  r.field("LandscapeAnchorMin", &AspectLayout::LandscapeAnchorMin)
      .field("LandscapeAnchorMax", &AspectLayout::LandscapeAnchorMax)
      .field("LandscapeOffsetMin", &AspectLayout::LandscapeOffsetMin)
      .field("LandscapeOffsetMax", &AspectLayout::LandscapeOffsetMax)
      .field("PortraitAnchorMin", &AspectLayout::PortraitAnchorMin)
      .field("PortraitAnchorMax", &AspectLayout::PortraitAnchorMax)
      .field("PortraitOffsetMin", &AspectLayout::PortraitOffsetMin)
      .field("PortraitOffsetMax", &AspectLayout::PortraitOffsetMax);
}

void AspectLayout::place() {
  UiRect* rect = gameObject().getComponent<UiRect>();
  if (!rect) return;
  const Vec2 screen = scene().system<CanvasSystem>().screenSize();
  // A square screen counts as landscape.
  const bool portrait = screen.y > screen.x;
  rect->setAnchors(portrait ? PortraitAnchorMin : LandscapeAnchorMin,
                   portrait ? PortraitAnchorMax : LandscapeAnchorMax);
  rect->OffsetMin = portrait ? PortraitOffsetMin : LandscapeOffsetMin;
  rect->OffsetMax = portrait ? PortraitOffsetMax : LandscapeOffsetMax;
}

}  // namespace sw
