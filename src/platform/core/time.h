#pragma once
#include <cstdint>

namespace sw {

// Frame time, smoothed frame time, the physics clock, real time and the time scale, in one place.
struct Clock {
  float deltaTime = 0;          // game seconds of this frame (0 at time scale 0)
  float smoothDeltaTime = 0;    // follows deltaTime gradually, so one hitch does not jerk speeds
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer stall counts as this much game time
  int maxPhysicsStepsPerFrame = 8;
  double time = 0;       // game time of this frame (this frame's deltaTime included)
  double fixedTime = 0;  // the physics clock
  double realtime = 0;   // real time since start, unaffected by the time scale
  std::uint64_t frameCount = 0;
  bool smoothedOnce = false;
  bool paused = false;  // the player's pause: game and real time stand still, frames still count

  // Advances the frame clocks by one real frame of the given length.
  void beginFrame(double realDelta);
  // Physics steps due this frame; the caller advances fixedTime by fixedDeltaTime before each.
  int physicsStepsDue();
};

// Read access for components, from the running engine's clock.
class Time {
public:
  static float deltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double fixedTime();
  static double realtime();
  static float timeScale();
  static void setTimeScale(float scale);
  static std::uint64_t frameCount();

  static Clock& clock();
  static void setClock(Clock* clock);  // the engine installs its own; a default serves tests
};

}  // namespace sw
