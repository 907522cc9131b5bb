#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// RGBA8 pixels, rows ordered bottom first as OpenGL reads them, so pixel (x, y) uses the same
// bottom-left origin as the canvas and Camera::worldToScreen.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The largest width or height readPng accepts.
inline constexpr unsigned kMaxImageSide = 8192;

// PNG files store the top row first; both functions flip rows. Errors are logged with the path.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, const Image& image);
bool readPng(const std::string& path, Image& image);

}  // namespace sw
