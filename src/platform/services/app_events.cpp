/*
 * Splits start-up in two: initialise() stores the handlers and update() finishes later, so the
 * completion handler never runs inside initialise(). Visibility is tracked from construction, and
 * its handler hears only of real changes.
 */
#include "platform/services/app_events.h"

#include "platform/core/log.h"

namespace sw {

void LocalAppEvents::initialise(InitialisedHandler onInitialised, VisibilityHandler onVisibility) {
  // A repeated call is dropped along with its handlers; the first ones stay.
  if (initialised_ || initialising_) return;
  onInitialised_ = std::move(onInitialised);
  onVisibility_ = std::move(onVisibility);
  initialising_ = true;
  log::debug("app events: initialising");
}

void LocalAppEvents::update() {
  if (!initialising_) return;
  initialising_ = false;
  initialised_ = true;
  log::debug("app events: initialised");
  // Moved out first: the handler may call back into this service.
  InitialisedHandler done = std::move(onInitialised_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  onInitialised_ = nullptr;
  if (done) done();
}

void LocalAppEvents::activateApp() {
  if (!initialised_) {
    log::debug("app events: activation before initialisation ignored");
    return;
  }
  ++activations_;
  log::debug("app events: app activated");
}

void LocalAppEvents::gameHidden() {
  if (!visible_) return;
  // Set before the handler runs, so visible() already gives the new state there.
  visible_ = false;
  log::debug("app events: game hidden");
  if (onVisibility_) onVisibility_(false);
}

void LocalAppEvents::gameShown() {
  if (visible_) return;
  visible_ = true;
  log::debug("app events: game shown");
  if (onVisibility_) onVisibility_(true);
}

}  // namespace sw
