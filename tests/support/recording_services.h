#pragma once
// Services that only remember what they were asked, for tests of the game's calls.
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/haptics.h"

namespace sw {

// Each call as one word, with "!" when the no-fallback request was made: "light!", "vibrate".
class RecordingHaptics : public Haptics {
public:
  void initialise() override { calls.push_back("initialise"); }
  void lightImpact(bool fallBackToVibrate) override { add("light", fallBackToVibrate); }
  void mediumImpact(bool fallBackToVibrate) override { add("medium", fallBackToVibrate); }
  void heavyImpact(bool fallBackToVibrate) override { add("heavy", fallBackToVibrate); }
  void vibrate() override { calls.push_back("vibrate"); }
  void failure(bool fallBackToVibrate) override { add("failure", fallBackToVibrate); }

  std::vector<std::string> calls;

private:
  void add(const char* word, bool fallBackToVibrate) {
    calls.push_back(std::string(word) + (fallBackToVibrate ? "" : "!"));
  }
};

// Each event as "name" or "name:argument".
class RecordingPublisherAnalytics : public PublisherAnalytics {
public:
  void gameplayStarted() override { events.push_back("gameplayStarted"); }
  void levelStarted(int counter) override { events.push_back("levelStarted:" + std::to_string(counter)); }
  void levelCompleted() override { events.push_back("levelCompleted"); }
  void levelFailed() override { events.push_back("levelFailed"); }
  void mainMenuLoaded() override { events.push_back("mainMenuLoaded"); }

  std::vector<std::string> events;
};

}  // namespace sw
