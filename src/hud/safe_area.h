#pragma once
#include "platform/core/component.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/ui_rect.h"

namespace sw {

// Fits its UI element to the screen's safe area once, when the object is created: the anchors
// become the safe rect as fractions of the screen, so with zero offsets the element covers
// exactly the part of a notched phone's screen where nothing is cut off.
class SafeArea : public Component {
public:
  static void reflect(Reflect<SafeArea>& r);

protected:
  void onCreate() override;

private:
  Ref<UiRect> rectTransform;
  ScreenRect safeArea;
  Vec2 MinAnchor{0.0f};
  Vec2 MaxAnchor{1.0f};
};

}  // namespace sw
