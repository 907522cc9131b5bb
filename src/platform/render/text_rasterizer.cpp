#include "platform/render/text_rasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace sw {

TextRasterizer::TextRasterizer(std::string fontPath) : fontPath_(std::move(fontPath)) {
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) log::error(std::string("TextRasterizer: cannot start SDL_ttf: ") + TTF_GetError());
}

TextRasterizer::~TextRasterizer() {
  for (auto& entry : fonts_)
    if (entry.second) TTF_CloseFont(entry.second);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRasterizer::font(int pixelSize, int outline) {
  auto found = fonts_.find({pixelSize, outline});
  if (found != fonts_.end()) return found->second;
  // At SDL_ttf's default 72 DPI a point is a pixel.
  TTF_Font* opened = ttfStarted_ ? TTF_OpenFont(fontPath_.c_str(), pixelSize) : nullptr;
  if (!opened && ttfStarted_)
    log::error("TextRasterizer: cannot open font " + fontPath_ + " at " + std::to_string(pixelSize) +
               " px: " + TTF_GetError());
  // The outline is a state of the opened font (it empties the glyph cache), so each width keeps its own.
  if (opened && outline > 0) TTF_SetFontOutline(opened, outline);
  fonts_.emplace(std::make_pair(pixelSize, outline), opened);  // a failure is remembered so it is logged once
  return opened;
}

Image TextRasterizer::rasterize(const std::string& text, int pixelSize, int outline) {
  Image image;
  if (text.empty() || pixelSize <= 0) return image;
  TTF_Font* f = font(pixelSize, std::max(0, outline));
  if (!f) return image;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) {
    log::error("TextRasterizer: cannot render \"" + text + "\": " + TTF_GetError());
    return image;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) {
    log::error(std::string("TextRasterizer: cannot convert text surface: ") + SDL_GetError());
    return image;
  }
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)  // SDL stores the top row first; Image the bottom one
    std::memcpy(&image.rgba[static_cast<std::size_t>(image.height - 1 - y) * rowBytes],
                pixels + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace sw
