#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/render/image.h"

typedef struct _TTF_Font TTF_Font;

namespace sw {

// DejaVu Sans (Debian fonts-dejavu-core); its licence allows use and redistribution.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Turns UTF-8 text into a white RGBA image whose alpha is the glyph coverage, using SDL2_ttf.
class TextRasterizer {
public:
  explicit TextRasterizer(std::string fontPath = kDefaultFontPath);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Empty image (and a logged error) when the font cannot be loaded or the text is empty. With an
  // outline, the coverage of the glyphs grown by that many pixels: the image is 2 * outline larger
  // each way, and the plain text lies at (outline, outline) inside it.
  Image rasterize(const std::string& text, int pixelSize, int outline = 0);

private:
  TTF_Font* font(int pixelSize, int outline);

  std::string fontPath_;
  bool ttfStarted_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // by pixel size and outline
};

}  // namespace sw
