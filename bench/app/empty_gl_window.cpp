// A window opened as the game opens its own (SDL, GL 3.3 core, 1280 x 720), cleared and swapped
// once: what any windowed start costs on this machine before the game does anything.
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/render/window.h"

int main() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "empty_gl_window: %s\n", SDL_GetError());
    return 2;
  }
  std::string why;
  auto window = sw::Window::open(sw::WindowOptions{}, &why);
  if (!window) {
    std::fprintf(stderr, "empty_gl_window: %s\n", why.c_str());
    return 2;
  }
  glClearColor(0.62f, 0.8f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  window->swapBuffers();
  std::fputs("first frame presented\n", stderr);
  window.reset();
  SDL_Quit();
  return 0;
}
