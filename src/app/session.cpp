/*
 * Carries the player's pause, settings and window choices to the engine, the devices and the
 * preference store. Two copies of the settings are held: stored_ is what gets saved, effective_ is
 * what this run uses. The switches go through change(), which writes both copies, saves and
 * refreshes an attached menu, and then reach the device or scene they concern. Whether the game is
 * paused is asked of the engine, so no second flag can disagree with it.
 */
#include "app/session.h"

#include "app/colour_marks.h"
#include "app/pause_menu.h"
#include "platform/core/log.h"

namespace sw::app {

// Members initialise in declaration order, so stored_ must stay declared before effective_, which
// is computed from it.
Session::Session(Engine& engine, PreferenceStore& store, AudioDevice& audio, GamepadHaptics& haptics, Window* window,
                 const Options& options)
    : engine_(engine),
      store_(store),
      audio_(audio),
      haptics_(haptics),
      window_(window),
      stored_(Settings::load(store)),
      effective_(stored_.overriddenBy(options)) {
  applyAudio();
  haptics_.setVibrationEnabled(effective_.vibration);
}

void Session::applyAudio() { audio_.setMuted(!effective_.sound); }

void Session::pause() {
  if (paused()) return;
  engine_.setPaused(true);
  audio_.setPaused(true);
  if (menu_) menu_->Show();
  log::debug("paused");
}

void Session::resume() {
  // Hidden before the paused test, so a panel left showing goes even when the engine is already
  // running.
  if (menu_) menu_->Hide();
  if (!paused()) return;
  engine_.setPaused(false);
  audio_.setPaused(false);
  log::debug("resumed");
}

void Session::togglePause() {
  if (!paused())
    pause();
  else if (menu_ && menu_->settingsOpen())
    menu_->CloseSettings();
  else
    resume();
}

void Session::restartLevel() {
  resume();
  if (Scene* scene = engine_.scene()) engine_.loadScene(scene->name());
}

void Session::quit() { engine_.quit(); }

void Session::change(bool Settings::*setting, bool on) {
  // Just the one member is copied into stored_. In a run muted by the command line, changing the
  // vibration still saves the sound as the player last chose it.
  stored_.*setting = effective_.*setting = on;
  stored_.save(store_);
  if (menu_) menu_->Refresh(effective_);
}

void Session::setSound(bool on) {
  change(&Settings::sound, on);
  applyAudio();
}

void Session::setVibration(bool on) {
  change(&Settings::vibration, on);
  haptics_.setVibrationEnabled(on);
}

void Session::setFullscreen(bool on) {
  // A switch the window refuses returns before anything is stored; with no window at all the
  // choice is still saved.
  if (window_ && !window_->setFullscreen(on)) return;
  change(&Settings::fullscreen, on);
}

void Session::setColourAssist(bool on) {
  change(&Settings::colourAssist, on);
  if (Scene* scene = engine_.scene()) showColourMarks(*scene, on);
}

void Session::windowResized(WindowSize size) {
  if (effective_.fullscreen || (size.width == effective_.window.width && size.height == effective_.window.height))
    return;
  stored_.window = effective_.window = size;
  stored_.save(store_);
}

void Session::sceneLoaded(Scene& scene) {
  // A restart or a level's own scene load never leaves the game frozen behind a hidden panel.
  if (paused()) {
    engine_.setPaused(false);
    audio_.setPaused(false);
  }
  if (effective_.colourAssist) showColourMarks(scene, true);
}

void Session::attachMenu(PauseMenu& menu) {
  menu_ = &menu;
  menu.Refresh(effective_);
  if (paused()) menu.Show();
}

void Session::detachMenu(const PauseMenu& menu) {
  // Compared by identity, so a menu that detaches after another has attached does not clear its
  // successor.
  if (menu_.get() == &menu) menu_ = nullptr;
}

}  // namespace sw::app
