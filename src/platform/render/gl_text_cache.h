#pragma once
#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <tuple>

#include "platform/render/gl_api.h"
#include "platform/render/text_rasterizer.h"

namespace sw {

struct GlTextTexture {
  GLuint texture = 0;  // 0 when the text could not be rasterised
  glm::vec2 size{0.0f};
};

// Text textures keyed by (text, pixel size, outline). Entries unused for a while are freed, so a
// changing label such as a timer does not grow the cache without end.
class GlTextCache {
public:
  explicit GlTextCache(int framesToKeep = 120) : framesToKeep_(framesToKeep) {}
  ~GlTextCache();
  GlTextCache(const GlTextCache&) = delete;
  GlTextCache& operator=(const GlTextCache&) = delete;

  // With an outline, the texture of the grown glyphs (see TextRasterizer::rasterize).
  const GlTextTexture& get(const std::string& text, int pixelSize, int outline = 0);
  void endFrame();
  std::size_t size() const { return entries_.size(); }

private:
  struct Entry {
    GlTextTexture texture;
    long lastUsed = 0;
  };
  TextRasterizer rasterizer_;
  std::map<std::tuple<std::string, int, int>, Entry> entries_;
  long frame_ = 0;
  int framesToKeep_;
};

}  // namespace sw
