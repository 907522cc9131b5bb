// Scene loading at the end of the frame, and the quit hooks.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace sw::test {
namespace {

// Asks for a scene during update and notes which scene is running after all work of that frame.
// Notes go to the event log: the switcher ends with its scene.
class SceneSwitcher : public Component {
public:
  std::string TargetName;
  int TargetIndex = -1;
  static void reflect(Reflect<SceneSwitcher>& r) {
    r.field("TargetName", &SceneSwitcher::TargetName).field("TargetIndex", &SceneSwitcher::TargetIndex);
  }

protected:
  void update() override {
    if (asked_) return;
    asked_ = true;
    Engine& engine = *Engine::current();
    bool accepted = TargetIndex >= 0 ? engine.loadScene(TargetIndex) : engine.loadScene(TargetName);
    eventLog().push_back(accepted ? "load accepted" : "load refused");
  }
  void lateUpdate() override { eventLog().push_back("after all work in " + Engine::current()->scene()->name()); }

private:
  bool asked_ = false;
};

// Leaves a note behind when the game quits: a new component, added while the quit hooks run.
class Farewell : public Component {
public:
  static void reflect(Reflect<Farewell>&) {}

protected:
  void onApplicationQuit() override {
    eventLog().push_back("farewell.onApplicationQuit");
    for (int i = 0; i < 8; ++i) gameObject().addComponent<Recorder>();
  }
};

void registerTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<SceneSwitcher>("Test.SceneSwitcher");
  TypeRegistry::instance().add<Farewell>("Test.Farewell");
}

class EngineTest : public CoreTest {
protected:
  void SetUp() override {
    CoreTest::SetUp();
    registerTypes();
    engine.setBuildScenes({"Menu", "Race", "Garage"});
    engine.setSceneFactory([](const std::string& name) {
      auto made = std::make_unique<Scene>(name);
      nextRecorderLabel() = name;
      made->createObject("Marker")->addComponent<Recorder>();
      nextRecorderLabel() = "recorder";
      return made;
    });
    addRecorder(scene().createObject("Old"), "old");
  }
};

TEST_F(EngineTest, SceneLoadTakesEffectAtTheEndOfTheFrame) {
  struct Case {
    const char* name;
    int index;
    const char* expected;
  };
  for (const Case& c : {Case{"Race", -1, "Race"}, Case{"", 2, "Garage"}, Case{"", 0, "Menu"}}) {
    SCOPED_TRACE(c.expected);
    auto* switcher = scene().createObject("Switcher")->addComponent<SceneSwitcher>();
    switcher->TargetName = c.name;
    switcher->TargetIndex = c.index;
    std::string before = scene().name();
    eventLog().clear();

    engine.frame(1.0 / 60);
    EXPECT_EQ(countEvents("load accepted"), 1);
    EXPECT_EQ(countEvents("after all work in " + before), 1);
    EXPECT_EQ(scene().name(), c.expected);
    // The old scene ran its frame to the end and was torn down before the new one was made.
    EXPECT_LT(firstEvent(before == "Test" ? "old.lateUpdate" : before + ".lateUpdate"),
              firstEvent(std::string(c.expected) + ".onCreate"));
    EXPECT_LT(firstEvent(before == "Test" ? "old.onDestroy" : before + ".onDestroy"),
              firstEvent(std::string(c.expected) + ".onCreate"));
  }
}

TEST_F(EngineTest, UnknownSceneIsRefusedWithAMessage) {
  log::Capture capture;
  EXPECT_FALSE(engine.loadScene("Moon"));
  EXPECT_FALSE(engine.loadScene(3));
  EXPECT_FALSE(engine.loadScene(-1));
  EXPECT_TRUE(capture.contains("Moon"));
  EXPECT_TRUE(capture.contains("build index 3"));
  engine.frame(1.0 / 60);
  EXPECT_EQ(scene().name(), "Test");
}

TEST_F(EngineTest, QuitRunsEveryQuitHookOnce) {
  scene().createObject("Farewell")->addComponent<Farewell>();
  addRecorder(scene().createObject("Second"), "second");
  engine.frame(1.0 / 60);
  EXPECT_FALSE(engine.quitRequested());
  engine.quit();
  engine.quit();
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(countEvents("old.onApplicationQuit"), 1);
  EXPECT_EQ(countEvents("second.onApplicationQuit"), 1);
  EXPECT_EQ(countEvents("farewell.onApplicationQuit"), 1);
  EXPECT_LT(firstEvent("old.onApplicationQuit"), firstEvent("second.onApplicationQuit"));
}

}  // namespace
}  // namespace sw::test
