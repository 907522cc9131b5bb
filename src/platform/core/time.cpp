/*
 * Keeps game, real and physics time for the frame loop and lets components read them through a
 * clock pointer that can be swapped. Each frame calls beginFrame first, so that physicsStepsDue
 * compares the new game time with the physics clock, and then advanceFixedStep once per due step.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {
Clock g_defaultClock;
Clock* g_clock = &g_defaultClock;
}  // namespace

void Clock::beginFrame(double realDelta) {
  ++frameCount;
  if (paused) {
    // Nothing that waits, game or real time, may find its time passed when the game resumes.
    deltaTime = 0;
    unscaledDeltaTime = 0;
    return;
  }
  unscaledDeltaTime = static_cast<float>(realDelta);
  realtime += realDelta;
  float scaled = std::min(static_cast<float>(realDelta), maximumDeltaTime) * timeScale;
  deltaTime = scaled;
  time += scaled;
  if (!smoothedOnce) {
    smoothDeltaTime = scaled;
    smoothedOnce = true;
  } else {
    smoothDeltaTime += (scaled - smoothDeltaTime) * 0.2f;
  }
}

int Clock::physicsStepsDue() {
  double behind = time - fixedTime;
  // The small addend keeps rounding from losing a step: at 0.02 a step, a clock 0.0599999999999
  // behind still gives 3, not 2.
  int steps = static_cast<int>(std::floor((behind + 1e-9) / fixedDeltaTime));
  // With steps of 0.02 and a cap of 8, a clock 0.3 behind has 15 due; the origin moves to 0.16
  // before game time and 8 remain.
  if (steps > maxPhysicsStepsPerFrame) {
    // Past the cap the physics clock drops its backlog instead of carrying it into later frames.
    fixedOrigin = time - maxPhysicsStepsPerFrame * fixedDeltaTime;
    fixedSteps = 0;
    fixedTime = fixedOrigin;
    steps = maxPhysicsStepsPerFrame;
  }
  return std::max(steps, 0);
}

void Clock::advanceFixedStep() {
  ++fixedSteps;
  fixedTime = fixedOrigin + static_cast<double>(fixedSteps) * fixedDeltaTime;
}

float Time::deltaTime() { return g_clock->deltaTime; }
float Time::smoothDeltaTime() { return g_clock->smoothDeltaTime; }
float Time::fixedDeltaTime() { return static_cast<float>(g_clock->fixedDeltaTime); }
double Time::time() { return g_clock->time; }
double Time::fixedTime() { return g_clock->fixedTime; }
bool Time::fixedTimeReached(double moment) { return g_clock->fixedTime + 1e-6 >= moment; }
double Time::realtime() { return g_clock->realtime; }
float Time::timeScale() { return g_clock->timeScale; }
void Time::setTimeScale(float scale) { g_clock->timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return g_clock->frameCount; }
Clock& Time::clock() { return *g_clock; }
// Null brings back the default clock, so the readers above always have one; an installed clock
// must outlive its use here.
void Time::setClock(Clock* clock) { g_clock = clock ? clock : &g_defaultClock; }

}  // namespace sw
