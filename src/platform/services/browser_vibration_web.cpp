/*
 * Passes a rumble's length to the page's Module.vibrate, if the page has set one; the strengths
 * only decide whether it buzzes at all.
 */
#include <emscripten.h>

#include "platform/services/browser_vibration.h"

EM_JS(void, sw_page_vibrate, (int milliseconds), {
  if (Module.vibrate) Module.vibrate(milliseconds);
});

namespace sw {

GamepadHaptics::Motor browserVibration() {
  return [](const Rumble& rumble) {
    if (rumble.milliseconds > 0 && (rumble.low > 0.0f || rumble.high > 0.0f))
      sw_page_vibrate(static_cast<int>(rumble.milliseconds));
  };
}

}  // namespace sw
