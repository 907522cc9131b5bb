// The order of one frame, the physics step cap, and game time against real time.
#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

void note(const char* what) { eventLog().push_back(what); }

// Schedules a delayed call and a sequence step for the frame after its start.
class FrameProbe : public Component {
public:
  static void reflect(Reflect<FrameProbe>& r) { r.method("Delayed", &FrameProbe::delayed); }
  void delayed() { note("delayed call"); }

protected:
  void start() override {
    // Due 0.01 s of game time after start. The next frame lasts 1/60 s, about 0.0167 s, so the
    // call comes due within that single frame.
    invoke("Delayed", 0.01f);
    startSequence(steps());
  }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }

private:
  Sequence steps() {
    co_await NextFrame();
    note("sequence step");
    // This wait outlasts the test's frames, so the sequence notes one step and then stays
    // suspended.
    co_await WaitSeconds(1000);
  }
};

// The "system" prefix keeps these notes apart from the component's own, so the test can see which
// of the two runs first within a phase.
class RecordingSystem : public SceneSystem {
public:
  using SceneSystem::SceneSystem;
  void onPhysicsStep(float) override { note("system physics step"); }
  void onFrameUpdate(float) override { note("system frame update"); }
  void onAnimate(float) override { note("system animate"); }
  void onRender() override { note("system render"); }
};

class RecordingHook : public FrameHook {
public:
  void pollEvents() override { note("events"); }
  void render(Scene&) override { note("hook render"); }
};

// Counts physics steps and keeps game-time and real-time work apart.
class TimeProbe : public Component {
public:
  static void reflect(Reflect<TimeProbe>& r) { r.method("Fire", &TimeProbe::fire); }
  void fire() {
    ++fired;
    // Keeps the game time as seen from inside the call, so a test can compare it with the time of
    // the frame that made the call.
    firedAt = Time::time();
  }
  Sequence waitGame(double seconds) {
    co_await WaitSeconds(seconds);
    gameWaitDone = true;
  }
  Sequence waitReal(double seconds) {
    co_await WaitRealSeconds(seconds);
    realWaitDone = true;
  }

  int fixedSteps = 0;
  int fired = 0;
  double firedAt = -1;
  bool gameWaitDone = false;
  bool realWaitDone = false;

protected:
  void fixedUpdate() override { ++fixedSteps; }
};

void registerTypes() {
  // SetUp runs once per test while this flag lasts for the whole process, so the types are added
  // to the registry a single time.
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<FrameProbe>("Test.FrameProbe");
  TypeRegistry::instance().add<TimeProbe>("Test.TimeProbe");
}

class FrameTest : public CoreTest {
protected:
  void SetUp() override {
    CoreTest::SetUp();
    registerTypes();
  }
  TimeProbe* addTimeProbe() { return scene().createObject("Probe")->addComponent<TimeProbe>(); }
};

TEST_F(FrameTest, OneFrameRunsEveryPhaseInOrder) {
  // Short physics steps so that one 1/60 s frame holds three of them.
  engine.clock().fixedDeltaTime = 0.005f;
  // Asking the scene for the system is enough to make it take part; the returned value is not
  // needed.
  scene().system<RecordingSystem>();
  RecordingHook hook;
  // The engine gets the address of a local and outlives the test body, so the hook has to be taken
  // out again before the function returns.
  engine.addFrameHook(&hook);
  scene().createObject("Probe")->addComponent<FrameProbe>();

  engine.frame(0.1);  // long first frame: starts run, the delayed call and sequence are not yet due
  eventLog().clear();
  // Three steps of 0.005 s make 0.015 s and fit into 0.0167 s; a fourth would need 0.020 s.
  engine.frame(1.0 / 60);

  EXPECT_THAT(eventLog(), ElementsAre("events",                                         //
                                      "fixedUpdate", "system physics step",             //
                                      "fixedUpdate", "system physics step",             //
                                      "fixedUpdate", "system physics step",             //
                                      "update", "system frame update",                  //
                                      "delayed call", "sequence step",                  //
                                      "system animate", "lateUpdate", "system render",  //
                                      "hook render"));
  engine.removeFrameHook(&hook);
}

TEST_F(FrameTest, StallRunsAtMostEightStepsAndDropsTheBacklog) {
  TimeProbe* probe = addTimeProbe();
  frames(3);
  double before = Time::time();

  probe->fixedSteps = 0;
  // The 49 to 51 steps expected per second below match a step of 0.02 s, so 5 s would owe 250
  // steps. Game time is cut to 1/3 s, which still holds 16 whole steps, so the limit of eight is a
  // separate cap.
  engine.frame(5.0);
  EXPECT_EQ(probe->fixedSteps, 8);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_NEAR(Time::time() - before, 1.0 / 3.0, 1e-6);

  probe->fixedSteps = 0;
  engine.frame(1.0 / 60);
  // The frame is shorter than one 0.02 s step. Had the stall's backlog been kept, this frame would
  // run several steps instead.
  EXPECT_LE(probe->fixedSteps, 1);

  // One more second of frames runs one second of steps, not the stall's leftovers too.
  probe->fixedSteps = 0;
  frames(60);
  // One second at 0.02 s gives 50 steps; the margin of one covers the time left over between steps
  // and rounding.
  EXPECT_GE(probe->fixedSteps, 49);
  EXPECT_LE(probe->fixedSteps, 51);
}

TEST_F(FrameTest, DelayedCallFiresAtTheFirstFrameAtOrAfterItsDueTime) {
  TimeProbe* probe = addTimeProbe();
  // Scheduled before any frame has run, at game time zero, which is why the checks below can use
  // 10.0 itself as the due time.
  probe->invoke("Fire", 10.0f);
  ASSERT_TRUE(probe->isInvoking("Fire"));

  double previousFrameTime = 0;
  // A thousand frames are about 16.7 s, so a call that never comes ends in a failed check and not
  // in an endless loop.
  for (int i = 0; i < 1000 && !probe->fired; ++i) {
    previousFrameTime = Time::time();
    engine.frame(1.0 / 60);
  }
  ASSERT_EQ(probe->fired, 1);
  EXPECT_GE(probe->firedAt, 10.0);
  // Together with the check above, this places the due time between two successive frames: the
  // call was neither early nor a frame late.
  EXPECT_LT(previousFrameTime, 10.0);
  EXPECT_DOUBLE_EQ(probe->firedAt, Time::time());
  EXPECT_FALSE(probe->isInvoking("Fire"));
  // A call made with invoke is not repeated, so further frames leave the count at one.
  frames(10);
  EXPECT_EQ(probe->fired, 1);
}

TEST_F(FrameTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
  TimeProbe* probe = addTimeProbe();
  frames(2);
  Time::setTimeScale(0);
  probe->fixedSteps = 0;
  // Both game-time waits and the real-time wait begin after the scale is set to zero and have the
  // same length, so only the clock they follow tells them apart.
  probe->invoke("Fire", 0.5f);
  probe->startSequence(probe->waitGame(0.5));
  probe->startSequence(probe->waitReal(0.5));
  double gameTime = Time::time(), physicsTime = Time::fixedTime(), realTime = Time::realtime();

  // Sixty frames pass 1 s of real time, twice the 0.5 s that is waited for, while game time does
  // not move at all.
  frames(60);
  EXPECT_TRUE(probe->realWaitDone);
  EXPECT_NEAR(Time::realtime() - realTime, 1.0, 1e-6);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_EQ(Time::fixedTime(), physicsTime);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(probe->fixedSteps, 0);
  EXPECT_EQ(probe->fired, 0);
  EXPECT_FALSE(probe->gameWaitDone);

  // Paused, not dropped: game-time work resumes with the time scale.
  Time::setTimeScale(1);
  frames(60);
  EXPECT_EQ(probe->fired, 1);
  EXPECT_TRUE(probe->gameWaitDone);
  EXPECT_GT(probe->fixedSteps, 0);
}

TEST_F(FrameTest, APausedEngineDrawsButNeitherTimeNorTheSceneMoves) {
  TimeProbe* probe = addTimeProbe();
  RecordingHook hook;
  engine.addFrameHook(&hook);
  frames(2);
  probe->invoke("Fire", 0.5f);
  probe->startSequence(probe->waitReal(0.5));
  probe->fixedSteps = 0;
  const double gameTime = Time::time(), physicsTime = Time::fixedTime(), realTime = Time::realtime();
  // The frame counter is kept apart from the three clocks because it goes on counting during a
  // pause.
  const std::uint64_t frameCount = Time::frameCount();

  engine.setPaused(true);
  eventLog().clear();
  // Two seconds' worth of frames, four times the waits. Unlike a time scale of zero, a pause also
  // holds the real-time clock, so the real-time sequence must not finish either.
  frames(120);
  EXPECT_EQ(countEvents("events"), 120);
  EXPECT_EQ(countEvents("hook render"), 120);
  EXPECT_EQ(Time::frameCount(), frameCount + 120);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_EQ(Time::fixedTime(), physicsTime);
  EXPECT_EQ(Time::realtime(), realTime);
  EXPECT_EQ(probe->fixedSteps, 0);
  EXPECT_FALSE(probe->realWaitDone);

  // Resuming does not catch up: one frame of 1/60 s runs at most one physics step.
  engine.setPaused(false);
  engine.frame(1.0 / 60);
  EXPECT_LE(probe->fixedSteps, 1);
  EXPECT_NEAR(Time::time() - gameTime, 1.0 / 60, 1e-6);
  EXPECT_EQ(probe->fired, 0);
  // With the frame above this makes 31 frames, about 0.517 s since the waits began, just past
  // their 0.5 s. The paused frames count for nothing.
  frames(30);
  EXPECT_EQ(probe->fired, 1);
  EXPECT_TRUE(probe->realWaitDone);
  engine.removeFrameHook(&hook);
}

TEST_F(FrameTest, SmoothDeltaTimeFollowsAHitchGradually) {
  const float frame = 1.0f / 60;
  frames(30);
  EXPECT_NEAR(Time::smoothDeltaTime(), frame, 1e-6);

  // 0.2 s lies below the 1/3 s limit on a frame, so deltaTime reports it in full while the
  // smoothed value moves only part of the way.
  engine.frame(0.2);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
  float afterHitch = Time::smoothDeltaTime();
  EXPECT_GT(afterHitch, frame + 0.01f);
  EXPECT_LT(afterHitch, 0.2f - 0.01f);

  engine.frame(1.0 / 60);
  float nextFrame = Time::smoothDeltaTime();
  EXPECT_LT(nextFrame, afterHitch);
  // One normal frame lowers the smoothed value but leaves it above 0.0267 s: the hitch fades over
  // several frames and does not vanish at once.
  EXPECT_GT(nextFrame, frame + 0.01f);

  frames(60);
  EXPECT_NEAR(Time::smoothDeltaTime(), frame, 1e-4);
}

}  // namespace
}  // namespace sw::test
