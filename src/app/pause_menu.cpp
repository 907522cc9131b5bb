/*
 * Switches a level's pause and settings panels and passes their button presses to the engine's
 * Session service. Enabling the menu closes both panels and attaches it to the session, and
 * disabling detaches it. The session is looked up afresh at each press, and without one the press
 * changes no setting or run state. The setting toggles leave the labels alone: Refresh writes them
 * from a Settings value.
 */
#include "app/pause_menu.h"

#include "app/session.h"
#include "hud/carried_bricks.h"
#include "platform/core/reflect.h"

namespace sw::app {
namespace {

// Null when no engine is current, so callers test the result before using it.
Session* session() {
  Engine* engine = Engine::current();
  return engine ? engine->service<Session>() : nullptr;
}

void setActive(const Ref<GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

void write(const Ref<UiLabel>& label, const char* name, bool on) {
  if (label) label->Text = std::string(name) + (on ? ": on" : ": off");
}

}  // namespace

// The strings are separate from the C++ identifiers: renaming a member leaves its registered name
// as it was.
void PauseMenu::reflect(Reflect<PauseMenu>& r) {
  r.field("PanelPause", &PauseMenu::PanelPause)
      .field("PanelSettings", &PauseMenu::PanelSettings)
      .field("SoundLabel", &PauseMenu::SoundLabel)
      .field("VibrationLabel", &PauseMenu::VibrationLabel)
      .field("FullscreenLabel", &PauseMenu::FullscreenLabel)
      .field("ColourAssistLabel", &PauseMenu::ColourAssistLabel)
      .method("Resume", &PauseMenu::Resume)
      .method("RestartLevel", &PauseMenu::RestartLevel)
      .method("OpenSettings", &PauseMenu::OpenSettings)
      .method("CloseSettings", &PauseMenu::CloseSettings)
      .method("Quit", &PauseMenu::Quit)
      .method("ToggleSound", &PauseMenu::ToggleSound)
      .method("ToggleVibration", &PauseMenu::ToggleVibration)
      .method("ToggleFullscreen", &PauseMenu::ToggleFullscreen)
      .method("ToggleColourAssist", &PauseMenu::ToggleColourAssist);
}

// Hide comes first, so the session is handed a menu with both panels closed, whatever state they
// had before.
void PauseMenu::onEnable() {
  Hide();
  if (Session* s = session()) s->attachMenu(*this);
}

void PauseMenu::onDisable() {
  if (Session* s = session()) s->detachMenu(*this);
}

void PauseMenu::Show() {
  setActive(PanelSettings, false);
  setActive(PanelPause, true);
  // The paused scene does not place the bag counter: it would show through the panel's buttons
  // and stay where it was when the window is resized. The first frame after resuming puts it back.
  for (GameObject* object : scene().objects())
    if (auto* bag = object->getComponent<CarriedBricks>(); bag && bag->Counter)
      bag->Counter->gameObject().setActive(false);
}

void PauseMenu::Hide() {
  setActive(PanelSettings, false);
  setActive(PanelPause, false);
}

// A panel that was never set counts as closed.
bool PauseMenu::settingsOpen() const { return PanelSettings && PanelSettings->activeSelf(); }

void PauseMenu::Refresh(const Settings& settings) {
  write(SoundLabel, "Sound", settings.sound);
  write(VibrationLabel, "Vibration", settings.vibration);
  write(FullscreenLabel, "Fullscreen", settings.fullscreen);
  write(ColourAssistLabel, "Colour marks", settings.colourAssist);
}

void PauseMenu::Resume() {
  if (Session* s = session()) s->resume();
}

void PauseMenu::RestartLevel() {
  if (Session* s = session()) s->restartLevel();
}

// The labels are written before the panel appears. With no session it still opens, with the labels
// as they were.
void PauseMenu::OpenSettings() {
  if (Session* s = session()) Refresh(s->settings());
  setActive(PanelPause, false);
  setActive(PanelSettings, true);
}

// Going back through Show also switches the bag counters off again.
void PauseMenu::CloseSettings() { Show(); }

void PauseMenu::Quit() {
  if (Session* s = session()) s->quit();
}

void PauseMenu::ToggleSound() {
  if (Session* s = session()) s->setSound(!s->settings().sound);
}

void PauseMenu::ToggleVibration() {
  if (Session* s = session()) s->setVibration(!s->settings().vibration);
}

// Unlike the other toggles this passes no value: the session does the flipping, by the same call
// F11 makes.
void PauseMenu::ToggleFullscreen() {
  if (Session* s = session()) s->toggleFullscreen();
}

void PauseMenu::ToggleColourAssist() {
  if (Session* s = session()) s->setColourAssist(!s->settings().colourAssist);
}

}  // namespace sw::app
