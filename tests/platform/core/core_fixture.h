#pragma once
// A live engine with one empty scene, a shared event log, and a component that records its hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace sw::test {

// Static so that destruction hooks run by the engine's teardown still have somewhere to write.
inline std::vector<std::string>& eventLog() {
  static std::vector<std::string> log;
  return log;
}

inline long countEvents(const std::string& event) { return std::count(eventLog().begin(), eventLog().end(), event); }

inline std::ptrdiff_t firstEvent(const std::string& event) {
  auto it = std::find(eventLog().begin(), eventLog().end(), event);
  return it == eventLog().end() ? -1 : it - eventLog().begin();
}

// The label a new Recorder takes, so that even its creation hooks log under it.
inline std::string& nextRecorderLabel() {
  static std::string label = "recorder";
  return label;
}

// Writes "<Label>.<hook>" for every lifetime and per-tick hook.
class Recorder : public Component {
public:
  Recorder() : Label(nextRecorderLabel()) {}
  std::string Label;
  static void reflect(Reflect<Recorder>& r) { r.field("Label", &Recorder::Label); }

protected:
  void onCreate() override { record("onCreate"); }
  void onEnable() override { record("onEnable"); }
  void onDisable() override { record("onDisable"); }
  void start() override { record("start"); }
  void fixedUpdate() override { record("fixedUpdate"); }
  void update() override { record("update"); }
  void lateUpdate() override { record("lateUpdate"); }
  void onDestroy() override { record("onDestroy"); }
  void onApplicationQuit() override { record("onApplicationQuit"); }

private:
  void record(const char* hook) { eventLog().push_back(Label + "." + hook); }
};

inline void registerRecorder() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<Recorder>("Test.Recorder");
}

class CoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    registerRecorder();
    eventLog().clear();
    engine.setScene(std::make_unique<Scene>("Test"));
  }

  Scene& scene() { return *engine.scene(); }
  Recorder* addRecorder(GameObject* object, std::string label) {
    nextRecorderLabel() = std::move(label);
    auto* r = object->addComponent<Recorder>();
    nextRecorderLabel() = "recorder";
    return r;
  }
  void frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) engine.frame(seconds);
  }

  Engine engine;
};

}  // namespace sw::test
