/*
 * Loads the settings from the store with a default for each missing key, saves them back, and lays
 * the command line's choices over a copy.
 */
#include "app/settings.h"

namespace sw::app {
namespace {

void write(PreferenceStore& store, const char* key, int value) {
  // The hasKey test gets a missing key written even if getInt's fallback happens to equal the
  // value.
  if (!store.hasKey(key) || store.getInt(key) != value) store.setInt(key, value);
}

}  // namespace

Settings Settings::load(PreferenceStore& store) {
  Settings s;
  s.sound = store.getInt(settings_key::Sound, 1) != 0;
  s.vibration = store.getInt(settings_key::Vibration, 1) != 0;
  s.fullscreen = store.getInt(settings_key::Fullscreen, 0) != 0;
  s.colourAssist = store.getInt(settings_key::ColourAssist, 0) != 0;
  const WindowSize stored{store.getInt(settings_key::WindowWidth, s.window.width),
                          store.getInt(settings_key::WindowHeight, s.window.height)};
  // Width and height are accepted only as a pair: if either is too small, both stay at the default
  // 1280 by 720.
  if (stored.width >= kSmallestWindow && stored.height >= kSmallestWindow) s.window = stored;
  return s;
}

void Settings::save(PreferenceStore& store) const {
  write(store, settings_key::Sound, sound);
  write(store, settings_key::Vibration, vibration);
  write(store, settings_key::Fullscreen, fullscreen);
  write(store, settings_key::ColourAssist, colourAssist);
  write(store, settings_key::WindowWidth, window.width);
  write(store, settings_key::WindowHeight, window.height);
}

// The switches work one way, so an absent flag leaves the player's choice alone, and *this is not
// changed.
Settings Settings::overriddenBy(const Options& options) const {
  Settings s = *this;
  if (options.mute) s.sound = false;
  if (options.noVibration) s.vibration = false;
  if (options.fullscreen) s.fullscreen = true;
  if (options.window) s.window = *options.window;
  return s;
}

}  // namespace sw::app
