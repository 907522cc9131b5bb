#pragma once
#include <span>

#include "platform/core/math.h"
#include "platform/ui/screen_rect.h"

namespace sw {

// How a UI rectangle sits inside its parent: anchors are fractions 0..1 of the parent rect,
// offsets are pixels added to the anchored corners. Offsets are the stored truth; anchored
// position and size delta are another view of them that depends on the pivot.
struct RectLayout {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 offsetMin{0.0f};  // bottom-left corner relative to the anchorMin point
  Vec2 offsetMax{0.0f};  // top-right corner relative to the anchorMax point
  Vec2 pivot{0.5f};      // fraction of the own rect that position and rotation refer to
  float rotationDegrees = 0.0f;

  // Pivot position relative to the anchor reference point (anchors blended by the pivot).
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  // Own size minus the size of the anchor rect.
  Vec2 sizeDelta() const;
  void setSizeDelta(Vec2 delta);

  ScreenRect computeRect(const ScreenRect& parent) const;
  // The drawn rect for hit testing, turned about its pivot.
  RotatedRect computeRotatedRect(const ScreenRect& parent) const;
};

// Resolves a chain of nested layouts, outermost first, inside the screen rect.
ScreenRect computeNestedRect(const ScreenRect& screen, std::span<const RectLayout> outermostFirst);

}  // namespace sw
