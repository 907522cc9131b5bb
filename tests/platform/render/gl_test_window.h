#pragma once
// The small window the GL tests draw into; null, with the reason, where there is no display.
#include <memory>
#include <string>

#include "platform/render/window.h"

namespace sw::test {

inline std::unique_ptr<Window> openGlTestWindow(std::string& whyNot) {
  WindowOptions options;
  options.width = 640;
  options.height = 360;
  options.vsync = false;
  return Window::open(options, &whyNot);
}

}  // namespace sw::test
