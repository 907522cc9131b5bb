/*
 * Answers at compile time in the browser and from the current context elsewhere, so
 * canCopyImages() needs a current context there.
 */
#include "platform/render/gl_api.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace sw::gl {

#ifdef __EMSCRIPTEN__

bool canCopyImages() { return false; }

// Logs, then ends the program rather than leave the target texture silently unchanged.
void copyImage(GLuint, glm::ivec2, GLuint, glm::ivec2, glm::ivec2) {
  log::error("gl::copyImage: WebGL2 copies no texture into another");
  std::abort();
}

#else

bool canCopyImages() {
  // Versions come as ten times major plus minor: 4.3 is 43.
  return epoxy_is_desktop_gl() ? epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image")
                               : epoxy_gl_version() >= 32;
}

void copyImage(GLuint from, glm::ivec2 fromAt, GLuint to, glm::ivec2 toAt, glm::ivec2 size) {
  // A 2D texture counts as one slice: z 0, depth 1.
  glCopyImageSubData(from, GL_TEXTURE_2D, 0, fromAt.x, fromAt.y, 0, to, GL_TEXTURE_2D, 0, toAt.x, toAt.y, 0, size.x,
                     size.y, 1);
}

#endif

}  // namespace sw::gl
