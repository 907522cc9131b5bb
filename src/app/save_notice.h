#pragma once
#include <string>

#include "platform/render/canvas_draw_list.h"
#include "platform/ui/screen_rect.h"

namespace sw::app {

// The player's one word that progress is not reaching the save file: shown for a few seconds the
// first time the store gives a reason, at the top of the safe area, and not again in the session.
class SaveNotice {
public:
  static constexpr double kShownSeconds = 8.0;

  // Once per drawn frame: the store's reason (empty while it saves) and the real time in seconds.
  void update(const std::string& reason, double now);
  bool visible() const { return visible_; }
  const std::string& text() const { return text_; }
  // A dark strip across the top of the safe area, below the level label, with the text in it.
  // The text goes on two lines where one would not fit.
  static ScreenRect strip(const ScreenRect& safeArea, float pixelScale, const std::string& text);
  static constexpr Color kTextColor{1.0f, 0.92f, 0.55f, 1.0f};
  void addTo(CanvasDrawList& list, const ScreenRect& safeArea, float pixelScale) const;

private:
  std::string text_;
  double shownAt_ = 0.0;
  bool visible_ = false;
};

}  // namespace sw::app
