#pragma once
#include <optional>
#include <string>

namespace sw {

// The publisher's analytics service: the moments of a level the publisher counts.
class PublisherAnalytics {
public:
  virtual ~PublisherAnalytics() = default;
  virtual void gameplayStarted() = 0;
  virtual void levelStarted(int counter) = 0;
  virtual void levelCompleted() = 0;
  virtual void levelFailed() = 0;
  virtual void mainMenuLoaded() = 0;
};

// Stands in for the publisher's network service: each event becomes one JSON line
// {"event": ..., "argument": ..., "time": ...} appended to a file, and a debug log line.
class LocalPublisherAnalytics : public PublisherAnalytics {
public:
  // An empty path keeps the events in the log alone.
  explicit LocalPublisherAnalytics(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  void gameplayStarted() override;
  void levelStarted(int counter) override;
  void levelCompleted() override;
  void levelFailed() override;
  void mainMenuLoaded() override;

private:
  void record(const char* event, std::optional<int> argument);

  std::string path_;
  bool warned_ = false;  // an unwritable file is reported once
};

// The game-analytics service: only its start-up is called.
class GameAnalytics {
public:
  virtual ~GameAnalytics() = default;
  virtual void initialise() = 0;
  virtual bool isInitialised() const = 0;
};

class LocalGameAnalytics : public GameAnalytics {
public:
  void initialise() override;
  bool isInitialised() const override { return initialised_; }

private:
  bool initialised_ = false;
};

}  // namespace sw
