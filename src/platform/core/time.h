#pragma once
#include <cstdint>

namespace sw {

// Frame time, smoothed frame time, the physics clock, real time and the time scale, in one place.
struct Clock {
  float deltaTime = 0;          // game seconds of this frame (0 at time scale 0)
  float smoothDeltaTime = 0;    // follows deltaTime gradually, so one hitch does not jerk speeds
  float unscaledDeltaTime = 0;  // real seconds of this frame
  // Double, so that a whole number of steps adds up to the decimal seconds level data speaks in.
  double fixedDeltaTime = 0.02;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer stall counts as this much game time
  int maxPhysicsStepsPerFrame = 8;
  double time = 0;       // game time of this frame (this frame's deltaTime included)
  double fixedTime = 0;  // the physics clock: fixedOrigin plus fixedSteps whole steps
  double fixedOrigin = 0;
  std::uint64_t fixedSteps = 0;  // steps since fixedOrigin; counted, so no rounding adds up
  double realtime = 0;           // real time since start, unaffected by the time scale
  std::uint64_t frameCount = 0;
  bool smoothedOnce = false;
  bool paused = false;  // the player's pause: game and real time stand still, frames still count

  // Advances the frame clocks by one real frame of the given length.
  void beginFrame(double realDelta);
  // Physics steps due this frame; the caller runs advanceFixedStep before each.
  int physicsStepsDue();
  void advanceFixedStep();
};

// Read access for components, from the running engine's clock.
class Time {
public:
  static float deltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double fixedTime();
  // Whether the physics clock has come to a moment set as the clock plus a level's seconds. Neither
  // float nor double holds 0.4 or 0.02 exactly, so a moment within a millionth of a second of a
  // step counts as reached on that step rather than one step later.
  static bool fixedTimeReached(double moment);
  static double realtime();
  static float timeScale();
  static void setTimeScale(float scale);
  static std::uint64_t frameCount();

  static Clock& clock();
  static void setClock(Clock* clock);  // the engine installs its own; a default serves tests
};

}  // namespace sw
