#pragma once
#include <string>

#include "platform/render/gl_api.h"
#include "platform/render/shader_sources.h"

namespace sw {

// A linked GLSL program; invalid (id 0) when compiling failed, with the reason logged.
class GlProgram {
public:
  GlProgram() = default;
  GlProgram(const ShaderPair& shader, GlslDialect dialect);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
  GLuint id_ = 0;
};

}  // namespace sw
