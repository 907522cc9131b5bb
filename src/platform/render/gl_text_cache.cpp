/*
 * Turns strings into OpenGL textures and reuses them between frames. A lookup stamps its entry
 * with the current frame number and uploads only for a new key; the end-of-frame sweep frees stale
 * entries, then advances the counter. Lookup, sweep and destructor all call GL, so its context
 * must be current.
 */
#include "platform/render/gl_text_cache.h"

namespace sw {

GlTextCache::~GlTextCache() {
  for (auto& entry : entries_)
    if (entry.second.texture.texture) glDeleteTextures(1, &entry.second.texture.texture);
}

const GlTextTexture& GlTextCache::get(const std::string& text, int pixelSize, int outline) {
  auto [it, added] = entries_.try_emplace({text, pixelSize, outline});
  it->second.lastUsed = frame_;
  if (!added) return it->second.texture;
  Image image = rasterizer_.rasterize(text, pixelSize, outline);
  // The entry stays with texture 0, so text that failed is not rasterised again on each frame.
  if (image.width == 0) return it->second.texture;
  GlTextTexture& t = it->second.texture;
  t.size = {image.width, image.height};
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // Drawn at its own pixel size, so nearest sampling keeps glyphs exactly as rasterised.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

void GlTextCache::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With 120 frames to keep, an entry last used in frame 10 goes when frame_ is 131 (121 > 120).
    // References from get() to it then dangle.
    if (frame_ - it->second.lastUsed > framesToKeep_) {
      if (it->second.texture.texture) glDeleteTextures(1, &it->second.texture.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace sw
