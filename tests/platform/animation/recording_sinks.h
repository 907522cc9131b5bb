#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/animation/sinks.h"

namespace sw::test {

// Keeps the last pose per path and every event with the number of the update that fired it.
class RecordingSinks : public PoseSink, public EventSink {
public:
  void applyPose(std::string_view path, const LocalPose& pose) override {
    poses[std::string(path)] = pose;
    ++poseCalls;
  }
  void onAnimationEvent(std::string_view operation) override {
    events.push_back(std::string(operation) + "@" + std::to_string(updateIndex));
  }

  std::map<std::string, LocalPose> poses;
  int poseCalls = 0;
  std::vector<std::string> events;  // "Hit@3": fired during update number 3 (from 0)
  int updateIndex = 0;
};

}  // namespace sw::test
