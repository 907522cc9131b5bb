/*
 * Opens an SDL window with an OpenGL context and wraps both in a Window that owns them. open()
 * goes through video start, GL attributes, window, icon, context and swap interval in that order;
 * when the video start, the window or the context fails, what was set up before is undone and
 * fail() logs the reason, hands it to the caller and gives null. The destructor releases the same
 * things in reverse, so a successful SDL_InitSubSystem is matched by one SDL_QuitSubSystem.
 */
#include "platform/render/window.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/image.h"

namespace sw {
namespace {

void setIcon(SDL_Window* window, const std::string& path) {
  Image icon;
  if (path.empty() || !readPng(path, icon)) return;
  // Image rows run bottom first; SDL surfaces run top first.
  std::vector<std::uint8_t> rows(icon.rgba.size());
  const std::size_t stride = static_cast<std::size_t>(icon.width) * 4;
  // With 32 rows, y = 0 copies icon row 31 and y = 31 copies icon row 0.
  for (int y = 0; y < icon.height; ++y)
    std::copy_n(icon.pixel(0, icon.height - 1 - y), stride, rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
  // The surface borrows the pixels of rows instead of copying them, so rows must outlive it.
  // SDL_SetWindowIcon makes its own copy, so both can go once it returns.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), icon.width, icon.height, 32,
                                                            static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

std::unique_ptr<Window> fail(std::string* whyNot, const std::string& reason) {
  log::error("Window::open: " + reason);
  if (whyNot) *whyNot = reason;
  return nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* whyNot) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(whyNot, std::string("cannot start SDL video (is there a display?): ") + SDL_GetError());

#ifdef __EMSCRIPTEN__
  const bool gles = true;
#else
  const bool gles = options.gles;
#endif
  // SDL uses these attributes when it creates the window and the context, so they must be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    // The reason is put together before the clean-up, as later SDL calls may replace the text
    // SDL_GetError gives.
    std::string reason = std::string("cannot create a ") + std::to_string(options.width) + "x" +
                         std::to_string(options.height) + " GL window: " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(whyNot, reason);
  }
  setIcon(window, options.iconPath);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string reason =
        std::string("cannot create an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(whyNot, reason);
  }
  std::unique_ptr<Window> result(new Window(window, context, gles ? GlslDialect::Es300 : GlslDialect::Desktop330));
#ifdef __EMSCRIPTEN__
  // The browser shows one frame per animation frame: the page's loop is the vsync.
  result->swapInterval_ = 1;
#else
  if (options.vsync) {
    // Adaptive sync tears rather than stalls on a missed frame; not every driver has it.
    for (int interval : {-1, 1}) {
      // The first interval the driver accepts is kept; if it refuses both, swapInterval_ stays at
      // its initial 0.
      if (SDL_GL_SetSwapInterval(interval) == 0) {
        result->swapInterval_ = interval;
        break;
      }
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
#endif
  // glGetString needs a current context; SDL_GL_CreateContext has made the new one current on this
  // thread.
  log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (SDL video " + SDL_GetCurrentVideoDriver() +
            "), swap interval " + std::to_string(result->swapInterval_));
  return result;
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 size{0, 0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

bool Window::setFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("Window: cannot ") + (fullscreen ? "enter" : "leave") + " fullscreen: " + SDL_GetError());
    return false;
  }
  return true;
}

// The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so the test for any shared bit holds
// for either kind of fullscreen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace sw
