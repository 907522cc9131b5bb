#pragma once
#include "platform/services/haptics.h"

namespace sw {

// The page's Vibration API (navigator.vibrate) as a haptics motor, where the browser has one
// (phones with Chrome or Firefox; nothing happens elsewhere). A phone's motor has one strength, so
// an effect is a buzz as long as its rumble. Browser build only (browser_vibration_web.cpp).
GamepadHaptics::Motor browserVibration();

}  // namespace sw
