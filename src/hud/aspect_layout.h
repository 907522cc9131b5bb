#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace sw {

// Two placements of its object's UI rect, one for a screen wider than tall and one for a taller
// screen, taken again whenever the screen turns: the result rows stand beside the finished
// building in landscape and under it in portrait.
class AspectLayout : public Component {
public:
  Vec2 LandscapeAnchorMin{0.5f};
  Vec2 LandscapeAnchorMax{0.5f};
  Vec2 LandscapeOffsetMin{0.0f};
  Vec2 LandscapeOffsetMax{0.0f};
  Vec2 PortraitAnchorMin{0.5f};
  Vec2 PortraitAnchorMax{0.5f};
  Vec2 PortraitOffsetMin{0.0f};
  Vec2 PortraitOffsetMax{0.0f};

  static void reflect(Reflect<AspectLayout>& r);

protected:
  void start() override { place(); }
  void lateUpdate() override { place(); }

private:
  void place();
};

}  // namespace sw
