#pragma once
#include <optional>
#include <string>

#include "app/frame_readout.h"
#include "app/save_notice.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/input/move_input.h"
#include "platform/render/dynamic_resolution.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/services/app_events.h"

namespace sw::app {

// The platform's part of every frame: reads SDL's events into the quit path, the window, the
// pause and settings, the canvas buttons and the movement input; draws the scene, the canvas
// and the frame-time readout; writes a requested screenshot. Headless it has no window and the
// renderer is the null one.
class PlatformFrame : public FrameHook {
public:
  PlatformFrame(Engine& engine, Renderer& renderer, Window* window, MoveInput& input, AppEvents& appEvents,
                Session& session);

  // Writes a PNG of the frame drawn at the given frame count (1-based).
  void requestScreenshot(std::string file, std::uint64_t atFrame);
  bool screenshotFailed() const { return shot_ == Shot::Failed; }
  // Requested, and the run has not reached its frame (it ended sooner).
  bool screenshotOutstanding() const { return shot_ == Shot::Waiting; }
  // Screen insets in pixels ("L,T,R,B"), as a phone would report them.
  void setSafeAreaInsets(std::string insets) { safeAreaInsets_ = std::move(insets); }
  // Off for scripted runs (a frame limit): their result must not depend on where the focus went.
  void setFollowWindowFocus(bool follow) { followFocus_ = follow; }
  // The render scale follows the frame times (DynamicResolution), from full scale.
  void setDynamicResolution(bool on);
  // Before a scene's objects are created: the screen they will be laid out and seen on.
  void prepareScene(Scene& scene);

  bool minimised() const { return minimised_; }
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  const FrameReadout& readout() const { return readout_; }
  const SaveNotice& saveNotice() const { return notice_; }

  void pollEvents() override;
  void render(Scene& scene) override;

private:
  void handleWindowEvent(const SDL_WindowEvent& event);
  // Keys and buttons of the app itself; true when the event was one.
  bool handleAppControl(const SDL_Event& event);
  Vec2 screenSize() const;
  float pixelScale() const;

  Engine& engine_;
  Renderer& renderer_;
  Window* window_;
  MoveInput& input_;
  AppEvents& appEvents_;
  Session& session_;
  FrameReadout readout_;
  std::optional<DynamicResolution> resolution_;
  bool skippedDrawing_ = false;  // since the last drawn frame
  SaveNotice notice_;
  std::uint64_t lastDrawn_ = 0;  // performance counter at the end of the last drawn frame
  std::uint64_t polled_ = 0;     // and when this frame's events were read
  bool followFocus_ = true;
  bool minimised_ = false;
  bool sawEvent_ = false;     // this frame's poll read an event that may change the picture
  bool drawnPaused_ = false;  // the pause's picture is on screen
  std::uint64_t framesDrawn_ = 0;
  std::string screenshotFile_;
  std::uint64_t screenshotFrame_ = 0;
  enum class Shot { None, Waiting, Written, Failed } shot_ = Shot::None;
  std::string safeAreaInsets_;
};

}  // namespace sw::app
