#include "app/platform_frame.h"

#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_system.h"

#include <SDL.h>

namespace sw::app {

PlatformFrame::PlatformFrame(Engine& engine, Renderer& renderer, Window* window, MoveInput& input,
                             AppEvents& appEvents)
    : engine_(engine), renderer_(renderer), window_(window), input_(input), appEvents_(appEvents) {}

void PlatformFrame::requestScreenshot(std::string file, std::uint64_t atFrame) {
  screenshotFile_ = std::move(file);
  screenshotFrame_ = atFrame;
}

Vec2 PlatformFrame::screenSize() const {
  if (!window_) return {1280, 720};
  glm::ivec2 d = window_->drawableSize();
  return {static_cast<float>(d.x), static_cast<float>(d.y)};
}

void PlatformFrame::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: appEvents_.gameHidden(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: appEvents_.gameShown(); break;
    case SDL_WINDOWEVENT_CLOSE: engine_.quit(); break;
    default: break;
  }
}

void PlatformFrame::pollEvents() {
  Scene* scene = engine_.scene();
  CanvasSystem* canvas = scene ? &scene->system<CanvasSystem>() : nullptr;
  Vec2 size = screenSize();
  if (canvas) {
    canvas->setScreenSize(size);
    // The canvas keeps the insets across size changes; a new scene needs them once.
    if (scene != insetsGivenTo_ && !safeAreaInsets_.empty()) canvas->setSafeAreaInsets(safeAreaInsets_);
    insetsGivenTo_ = scene;
  }
  if (window_) {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &pointsW, &pointsH);
    input_.setScreenSize(size, {static_cast<float>(pointsW), static_cast<float>(pointsH)});
    if (canvas && pointsW > 0) canvas->setPixelScale(size.x / static_cast<float>(pointsW));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        engine_.quit();
        continue;
      }
      if (event.type == SDL_WINDOWEVENT) {
        handleWindowEvent(event.window);
        continue;
      }
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        SDL_Keycode key = event.key.keysym.sym;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
          window_->toggleFullscreen();
          continue;
        }
      }
      // Buttons take their taps before the joystick can pick them up.
      if (canvas && canvas->handleEvent(event)) continue;
      input_.handleEvent(event);
    }
  } else {
    input_.setScreenSize(size);
  }
  input_.update();
  if (scene) scene->system<RenderSystem>().setScreenSize(size);
}

void PlatformFrame::render(Scene& scene) {
  const bool screenshotDue = !screenshotFile_.empty() && engine_.clock().frameCount == screenshotFrame_;
  if (!window_) {
    // Nothing is shown without a window, so no draw list is built: that is most of a headless frame.
    if (screenshotDue) {
      log::error("a screenshot needs a window: run without --headless (under xvfb-run if no display)");
      screenshotFailed_ = true;
    }
    return;
  }
  scene.system<RenderSystem>().draw(renderer_);
  scene.system<CanvasSystem>().draw(renderer_);
  renderer_.endFrame();
  if (screenshotDue) {
    auto* gl = dynamic_cast<GlRenderer*>(&renderer_);
    if (!gl || !writePng(screenshotFile_, gl->readPixels())) {
      log::error("cannot write the screenshot " + screenshotFile_);
      screenshotFailed_ = true;
    }
  }
  window_->swapBuffers();
}

}  // namespace sw::app
