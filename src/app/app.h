#pragma once
#include <memory>

#include "app/options.h"

namespace sw {
class Engine;
class Renderer;
class Window;
}  // namespace sw

namespace sw::app {

class Session;
class PlatformFrame;

// The game (or its headless runner) with the given options, in phases: start, frames, finish.
class App {
public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Log, display and window, store and services, the first scene. Returns 0, or the exit code
  // of the failure it has already reported.
  int start();
  // One frame, paced for the display; false once the run should end.
  bool step();
  // Stops the run: quit hooks, scene dump, the scene ended before the services it uses.
  // Returns the exit code (128 + the signal's number after SIGINT or SIGTERM).
  int finish();

  Engine& engine();
  Session& session();
  PlatformFrame& platform();
  Renderer& renderer();
  Window* window();

private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Start, frames until the end, finish; returns the exit code. In the browser it returns once the
// game has started, and the page runs the frames.
int run(const Options& options);

}  // namespace sw::app
