#pragma once
#include "app/settings.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/render/window.h"
#include "platform/services/haptics.h"

namespace sw::app {

class PauseMenu;

// What the player controls around the game: pause, the settings and the window. The stored
// settings change only through the player's own choices; the command line's overrides hold for
// this run alone.
class Session {
public:
  Session(Engine& engine, PreferenceStore& store, AudioDevice& audio, GamepadHaptics& haptics, Window* window,
          const Options& options);

  const Settings& settings() const { return effective_; }
  const PreferenceStore& store() const { return store_; }

  bool paused() const { return engine_.paused(); }
  // Game time, physics and sound stand still and the scene's pause panel shows.
  void pause();
  void resume();
  // Escape and the gamepad's Start: pause, back out of the settings, or resume.
  void togglePause();
  void restartLevel();
  void quit();

  void setSound(bool on);
  void setVibration(bool on);
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!effective_.fullscreen); }
  void setColourAssist(bool on);
  // A windowed size the player chose (window points); fullscreen sizes are not remembered.
  void windowResized(WindowSize size);

  // Every new scene: the colour marks, a hidden pause menu, the game running.
  void sceneLoaded(Scene& scene);
  void attachMenu(PauseMenu& menu);
  void detachMenu(const PauseMenu& menu);

private:
  // Stores the player's choice and shows it on the settings panel.
  void change(bool Settings::*setting, bool on);
  void applyAudio();

  Engine& engine_;
  PreferenceStore& store_;
  AudioDevice& audio_;
  GamepadHaptics& haptics_;
  Window* window_;
  Settings stored_;
  Settings effective_;
  Ref<PauseMenu> menu_;
};

}  // namespace sw::app
