#pragma once
#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/screen_rect.h"

namespace sw {

struct AnchorRange {
  Vec2 min{0.0f};
  Vec2 max{1.0f};
};

// Anchors that make a full-stretch RectLayout cover exactly the safe area, given in pixels with
// origin bottom-left as phones report it. Throws std::invalid_argument for an empty screen.
AnchorRange safeAreaAnchors(const ScreenRect& safeArea, Vec2 screenSize);

// Reads "L,T,R,B" pixel insets (as given to --safe-area) into the safe rect of the screen.
// Throws std::invalid_argument naming the text and the fault.
ScreenRect parseSafeAreaInsets(std::string_view text, Vec2 screenSize);

}  // namespace sw
