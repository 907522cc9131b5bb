/*
 * Routes each frame's SDL events, then draws the scene, the canvas and any overlay, and times the
 * result. An event is offered in a fixed order: quit, window, app keys, canvas, movement input;
 * once one takes it, the later ones do not see it. The poll must come before the drawing, which
 * reads two things it leaves behind: whether an event may have changed a paused picture, and when
 * polling ended. Without a window the poll only sets sizes and updates the input, and no picture
 * is drawn.
 */
#include "app/platform_frame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/browser_page.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_system.h"

namespace sw::app {
namespace {

// While paused only these can change what is on screen; pointer motion and focus cannot.
bool changesThePicture(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_CONTROLLERBUTTONDOWN: return true;
    case SDL_WINDOWEVENT:
      // One SDL event type covers many window happenings, so the subtype decides: an exposure
      // gives true, a focus change false.
      return event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED;
    default: return false;
  }
}

}  // namespace

// Everything is held by reference or pointer and must outlive this object. A null window means a
// headless run.
PlatformFrame::PlatformFrame(Engine& engine, Renderer& renderer, Window* window, MoveInput& input, AppEvents& appEvents,
                             Session& session)
    : engine_(engine), renderer_(renderer), window_(window), input_(input), appEvents_(appEvents), session_(session) {}

void PlatformFrame::setDynamicResolution(bool on) {
  auto* gl = dynamic_cast<GlRenderer*>(&renderer_);
  if (on && gl) {
    // Starts afresh even if it was already on. resolution_ holds a value only when the renderer is
    // a GlRenderer, and the static_cast in render relies on that.
    resolution_.emplace();
    gl->setRenderScale(resolution_->scale());
  } else {
    resolution_.reset();
  }
}

// The frame is matched exactly, so a count that has already gone by leaves the shot waiting. A
// later request replaces an earlier one.
void PlatformFrame::requestScreenshot(std::string file, std::uint64_t atFrame) {
  screenshotFile_ = std::move(file);
  shot_ = Shot::Waiting;
  screenshotFrame_ = atFrame;
}

Vec2 PlatformFrame::screenSize() const {
  if (!window_) return {1280, 720};
  glm::ivec2 d = window_->drawableSize();
  return {static_cast<float>(d.x), static_cast<float>(d.y)};
}

// Drawable pixels per window point: 2560 pixels across 1280 points give 2. A width of zero gives 1
// instead of a division by zero.
float PlatformFrame::pixelScale() const {
  if (!window_) return 1.0f;
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &pointsW, &pointsH);
  return pointsW > 0 ? screenSize().x / static_cast<float>(pointsW) : 1.0f;
}

void PlatformFrame::prepareScene(Scene& scene) {
  CanvasSystem& canvas = scene.system<CanvasSystem>();
  canvas.setScreenSize(screenSize());
  canvas.setPixelScale(pixelScale());
  // The canvas keeps the insets across later size changes.
  if (!safeAreaInsets_.empty()) canvas.setSafeAreaInsets(safeAreaInsets_);
  scene.system<RenderSystem>().setScreenSize(screenSize());
}

void PlatformFrame::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    // Recorded even when focus is not followed, because render uses it to skip drawing.
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; [[fallthrough]];
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!followFocus_) break;
      appEvents_.gameHidden();
      session_.pause();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; [[fallthrough]];
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Nothing here resumes the session: a game paused by losing focus stays paused when the
      // window returns.
      if (followFocus_) appEvents_.gameShown();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Sizes that arrive in fullscreen are held back, so the session hears only of windowed ones.
      if (window_ && !window_->fullscreen()) session_.windowResized({event.data1, event.data2});
      break;
    case SDL_WINDOWEVENT_CLOSE: engine_.quit(); break;
    default: break;
  }
}

bool PlatformFrame::handleAppControl(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
    session_.togglePause();
    return true;
  }
  if (event.type != SDL_KEYDOWN) return false;
  // A held Escape or F3 is swallowed without acting, or the pause or readout would flip at each
  // repeat. Other repeats pass on to the canvas and the input.
  if (event.key.repeat) return event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_F3;
  const SDL_Keycode key = event.key.keysym.sym;
  const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_ESCAPE) {
    session_.togglePause();
  } else if (key == SDLK_F3) {
    readout_.toggle();
  } else if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    // Enter without Alt falls to the branch below and stays available to the canvas and the input.
    session_.toggleFullscreen();
  } else {
    return false;
  }
  return true;
}

void PlatformFrame::pollEvents() {
  Scene* scene = engine_.scene();
  CanvasSystem* canvas = scene ? &scene->system<CanvasSystem>() : nullptr;
  // Read once, so canvas, input and render system share one size this frame. A resize found in the
  // loop below reaches them at the next poll.
  const Vec2 size = screenSize();
  if (canvas) canvas->setScreenSize(size);
  if (window_) {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &pointsW, &pointsH);
    input_.setScreenSize(size, {static_cast<float>(pointsW), static_cast<float>(pointsH)});
    if (canvas) canvas->setPixelScale(pixelScale());
#ifdef __EMSCRIPTEN__
    // The page's safe area moves as the phone turns; --safe-area in the address overrides it.
    if (canvas && safeAreaInsets_.empty()) {
      std::string insets;
      for (int side = 0; side < 4; ++side) insets += (side ? "," : "") + std::to_string(sw_page_safe_area_inset(side));
      canvas->setSafeAreaInsets(insets);
    }
#endif
    SDL_Event event;
    sawEvent_ = false;
    while (SDL_PollEvent(&event)) {
      // Noted before routing, since the handlers below end the loop's turn for events they take.
      sawEvent_ = sawEvent_ || changesThePicture(event);
      if (event.type == SDL_QUIT) {
        engine_.quit();
        continue;
      }
      if (event.type == SDL_WINDOWEVENT) {
        handleWindowEvent(event.window);
        continue;
      }
      if (handleAppControl(event)) continue;
      // Buttons take their taps before the joystick can pick them up.
      if (canvas && canvas->handleEvent(event)) continue;
      // Also while paused: a release must not be lost, and nothing reads the axes until resumed.
      input_.handleEvent(event);
    }
  } else {
    input_.setScreenSize(size);
  }
  input_.update();
  if (scene) scene->system<RenderSystem>().setScreenSize(size);
  polled_ = SDL_GetPerformanceCounter();
}

void PlatformFrame::render(Scene& scene) {
  // A shot that is due is drawn even while minimised or paused.
  const bool shotDue = shot_ == Shot::Waiting && engine_.clock().frameCount == screenshotFrame_;
  if (!window_) {
    // Nothing is shown without a window, so no draw list is built: that is most of a headless frame.
    if (shotDue) {
      log::error("a screenshot needs a window: run without --headless (under xvfb-run if no display)");
      shot_ = Shot::Failed;
    }
    return;
  }
  // Minimised nobody sees it: no drawing, no swap. Paused, the picture changes only when something
  // happens (a click, a key, an exposure).
  if ((minimised_ || (engine_.paused() && drawnPaused_ && !sawEvent_)) && !shotDue) {
    skippedDrawing_ = true;
    return;
  }
  drawnPaused_ = engine_.paused();
  ++framesDrawn_;
  const Uint64 drawStart = SDL_GetPerformanceCounter();

  scene.system<RenderSystem>().draw(renderer_);
  CanvasSystem& canvas = scene.system<CanvasSystem>();
  canvas.draw(renderer_);
  // The time is passed in seconds, counter ticks divided by ticks per second.
  notice_.update(session_.store().notSavedReason(),
                 static_cast<double>(drawStart) / static_cast<double>(SDL_GetPerformanceFrequency()));
  if (readout_.visible() || notice_.visible()) {
    CanvasDrawList overlay;
    if (readout_.visible()) readout_.addTo(overlay, canvas.screenSize(), canvas.pixelScale());
    if (notice_.visible()) notice_.addTo(overlay, canvas.safeArea(), canvas.pixelScale());
    renderer_.drawCanvas(overlay);
  }
  renderer_.endFrame();
  if (shotDue) {
    auto* gl = dynamic_cast<GlRenderer*>(&renderer_);
    // The pixels are read before the swap, after which the back buffer's contents are undefined.
    shot_ = gl && writePng(screenshotFile_, gl->readPixels()) ? Shot::Written : Shot::Failed;
    if (shot_ == Shot::Failed) log::error("cannot write the screenshot " + screenshotFile_);
  }
  const Uint64 presentStart = SDL_GetPerformanceCounter();
  window_->swapBuffers();
  const Uint64 now = SDL_GetPerformanceCounter();
  // Start-up is measured to this line (bench/app): the first picture the player sees.
  if (lastDrawn_ == 0) {
    log::debug("first frame presented");
  } else {
    const auto ms = [](Uint64 from, Uint64 to) {
      // At 10,000,000 ticks per second, 160,000 ticks make 16 ms.
      return static_cast<double>(to - from) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    };
    const FrameStats& stats = renderer_.statsLastFrame();
    FrameParts parts;
    parts.frameMs = ms(lastDrawn_, now);
    parts.physicsMs = engine_.lastPhysicsMilliseconds();
    // From the end of polling to the start of drawing, less physics: 9 ms with 4 ms of physics
    // leaves 5. The two are measured separately, so a negative remainder is cut to zero.
    parts.logicMs = std::max(0.0, ms(polled_, drawStart) - parts.physicsMs);
    parts.drawMs = ms(drawStart, presentStart);
    parts.presentMs = ms(presentStart, now);
    parts.sceneDrawCalls = stats.sceneDrawCalls;
    parts.shadowDrawCalls = stats.shadowDrawCalls;
    parts.canvasDrawCalls = stats.canvasDrawCalls;
    readout_.record(parts);
    // After frames left undrawn the time since the last one tells nothing of drawing.
    if (resolution_ && !skippedDrawing_) {
      auto& gl = static_cast<GlRenderer&>(renderer_);
      // The update takes seconds, so a 20 ms frame goes in as 0.02.
      const float scale = resolution_->update(parts.frameMs / 1000.0);
      if (scale != gl.renderScale()) {
        char line[64];
        std::snprintf(line, sizeof line, "render scale %.2f: frames %s 1/60 s", scale,
                      scale < gl.renderScale() ? "ran over" : "may fit again in");
        log::debug(line);
      }
      gl.setRenderScale(scale);
    }
  }
  // Set for the first frame too, which has no earlier swap to measure from and so records no
  // times.
  lastDrawn_ = now;
  skippedDrawing_ = false;
}

}  // namespace sw::app
