/*
 * Turns each publisher event into one line of JSON. The event methods all go through record(),
 * which stamps the line with the UTC time, logs it and, when a path is set, appends it to that
 * file. The game analytics only remember that they were started, so a second initialise() does
 * nothing.
 */
#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/core/log.h"

namespace sw {

namespace {

// UTC, to the second: "2024-05-01T12:00:00Z".
std::string utcNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

void LocalPublisherAnalytics::gameplayStarted() { record("gameplayStarted", std::nullopt); }
void LocalPublisherAnalytics::levelStarted(int counter) { record("levelStarted", counter); }
void LocalPublisherAnalytics::levelCompleted() { record("levelCompleted", std::nullopt); }
void LocalPublisherAnalytics::levelFailed() { record("levelFailed", std::nullopt); }
void LocalPublisherAnalytics::mainMenuLoaded() { record("mainMenuLoaded", std::nullopt); }

void LocalPublisherAnalytics::record(const char* event, std::optional<int> argument) {
  nlohmann::ordered_json line;
  // ordered_json keeps the members in the order they are set here; levelStarted(3) gives
  // "argument":3, an event without a number gives null.
  line["event"] = event;
  line["argument"] = argument ? nlohmann::ordered_json(*argument) : nlohmann::ordered_json(nullptr);
  line["time"] = utcNow();
  const std::string text = line.dump();
  log::debug("publisher analytics: " + text);
  if (path_.empty()) return;
  std::ofstream out(path_, std::ios::app);
  if (out << text << '\n') return;
  // Only the warning is held back after the first failure: later events still try the file.
  if (!warned_) log::warning("publisher analytics: cannot append to " + path_ + "; events are only logged");
  warned_ = true;
}

void LocalGameAnalytics::initialise() {
  if (initialised_) return;
  initialised_ = true;
  log::debug("game analytics: initialised");
}

}  // namespace sw
