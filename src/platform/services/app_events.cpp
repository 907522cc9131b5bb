#include "platform/services/app_events.h"

#include "platform/core/log.h"

namespace sw {

void LocalAppEvents::gameHidden() {
  if (!visible_) return;
  visible_ = false;
  log::debug("app events: game hidden");
}

void LocalAppEvents::gameShown() {
  if (visible_) return;
  visible_ = true;
  log::debug("app events: game shown");
}

}  // namespace sw
