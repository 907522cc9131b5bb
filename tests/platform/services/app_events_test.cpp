/*
 * Pins down the local app-events service: initialise only registers the callbacks, the next update
 * completes it, activations count from then on, and visibility changes are passed on as soon as a
 * handler is known.
 */
#include "platform/services/app_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {
namespace {

TEST(LocalAppEvents, InitialisationEndsOnTheNextUpdateAndCallsBackOnce) {
  LocalAppEvents events;
  int callbacks = 0;
  bool initialisedInCallback = false;
  events.initialise(
      [&] {
        // Activating from inside the callback gives the 1 activation expected below, so the
        // initialised state has to be set before the callback runs.
        ++callbacks;
        initialisedInCallback = events.isInitialised();
        events.activateApp();
      },
      nullptr);
  EXPECT_FALSE(events.isInitialised());
  EXPECT_EQ(callbacks, 0);
  events.update();
  EXPECT_TRUE(events.isInitialised());
  EXPECT_TRUE(initialisedInCallback);
  EXPECT_EQ(events.activations(), 1);
  events.update();
  events.initialise([&] { ++callbacks; }, nullptr);  // already initialised: nothing restarts
  events.update();
  EXPECT_EQ(callbacks, 1);
}

TEST(LocalAppEvents, ActivationCountsOnlyOnceInitialised) {
  LocalAppEvents events;
  events.activateApp();
  EXPECT_EQ(events.activations(), 0);
  events.initialise(nullptr, nullptr);
  events.update();
  events.activateApp();
  events.activateApp();
  EXPECT_EQ(events.activations(), 2);
}

TEST(LocalAppEvents, VisibilityChangesReachTheHandlerOncePerChange) {
  LocalAppEvents events;
  std::vector<bool> shown;
  events.gameHidden();  // no handler yet
  events.gameShown();
  // No update follows, so the handler works before initialisation ends. Of the three calls below
  // the repeated hide is dropped, leaving {false, true}.
  events.initialise(nullptr, [&](bool isGameShown) { shown.push_back(isGameShown); });
  events.gameHidden();
  events.gameHidden();
  events.gameShown();
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_TRUE(events.visible());
}

}  // namespace
}  // namespace sw
