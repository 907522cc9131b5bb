#pragma once
#include <SDL.h>
#include <glm/vec2.hpp>

#include <memory>
#include <string>

#include "platform/render/shader_sources.h"

namespace sw {

struct WindowOptions {
  std::string title = "Stonewright";
  int width = 1280;  // window size in screen coordinates; the drawable may be larger on high-DPI
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  // An OpenGL ES 3.0 context instead of GL 3.3 core (the browser's WebGL2 always is one).
  bool gles = false;
  std::string iconPath;  // a PNG; none, or one that cannot be read, leaves the system's icon
};

// An SDL2 window with a GL 3.3 core or a GLES 3.0 context. The engine's main loop pumps SDL events itself.
class Window {
public:
  // Null when no display or no suitable GL context is available; whyNot receives the reason.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string* whyNot = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  // Pixels of the GL framebuffer: what the viewport, camera and canvas use.
  glm::ivec2 drawableSize() const;
  GlslDialect glslDialect() const { return dialect_; }
  // The swap interval that took effect: -1 adaptive, 1 vsync, 0 none.
  int swapInterval() const { return swapInterval_; }

  // Desktop fullscreen keeps the display mode, so toggling is quick and keeps the context.
  bool setFullscreen(bool fullscreen);
  bool toggleFullscreen() { return setFullscreen(!fullscreen()); }
  bool fullscreen() const;

  void swapBuffers();

private:
  Window(SDL_Window* window, SDL_GLContext context, GlslDialect dialect)
      : window_(window), context_(context), dialect_(dialect) {}

  SDL_Window* window_;
  SDL_GLContext context_;
  GlslDialect dialect_;
  int swapInterval_ = 0;
};

}  // namespace sw
