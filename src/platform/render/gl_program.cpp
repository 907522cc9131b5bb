/*
 * Compiles and links a shader pair into a GL program owned by one object. Failures are logged, not
 * thrown, and id_ is set only after a successful link. Moving hands the id over and leaves 0
 * behind, so the program is deleted once. Building and deleting need a current GL context.
 */
#include "platform/render/gl_program.h"

#include <utility>

#include "platform/core/log.h"

namespace sw {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so an empty log still has a valid buffer.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  // The reported length counts the closing null; going through c_str() drops it.
  return text.c_str();
}

GLuint compile(GLenum stage, const std::string& source, std::string_view name) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log::error("shader '" + std::string(name) + "' " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " stage failed to compile: " + infoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const ShaderPair& shader, GlslDialect dialect) {
  std::string prefix = shaderPrefix(dialect);
  GLuint vertex = compile(GL_VERTEX_SHADER, prefix + shader.vertex, shader.name);
  // Compiled even if the vertex stage failed, so one run logs the errors of both.
  GLuint fragment = compile(GL_FRAGMENT_SHADER, prefix + shader.fragment, shader.name);
  if (vertex && fragment) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
      id_ = program;
    else {
      log::error("shader '" + shader.name + "' failed to link: " + infoLog(program, true));
      glDeleteProgram(program);
    }
  }
  // GL keeps an attached shader alive until its program is deleted, so a linked program is
  // unaffected; after a failure this frees whichever stage did compile.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  // Without this test, a self-move would delete the program it is meant to keep.
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

}  // namespace sw
