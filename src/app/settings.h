#pragma once
#include "app/options.h"
#include "platform/storage/preference_store.h"

namespace sw::app {

// The player's settings, kept in the store under keys of their own beside the game's progress.
struct Settings {
  bool sound = true;
  bool vibration = true;
  bool fullscreen = false;
  bool colourAssist = false;  // a shape mark per palette colour on stones and bags
  WindowSize window{1280, 720};

  static Settings load(PreferenceStore& store);
  // Writes only the keys whose value differs from the stored one.
  void save(PreferenceStore& store) const;
  // The command line's choices for this run laid over the stored ones.
  Settings overriddenBy(const Options& options) const;
};

namespace settings_key {
inline constexpr const char* Sound = "Settings.Sound";
inline constexpr const char* Vibration = "Settings.Vibration";
inline constexpr const char* Fullscreen = "Settings.Fullscreen";
inline constexpr const char* ColourAssist = "Settings.ColourAssist";
inline constexpr const char* WindowWidth = "Settings.WindowWidth";
inline constexpr const char* WindowHeight = "Settings.WindowHeight";
}  // namespace settings_key

}  // namespace sw::app
