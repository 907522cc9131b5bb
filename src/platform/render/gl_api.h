#pragma once
// The GL entry points: libepoxy on the desktop (it serves GL and GLES contexts alike), the WebGL2
// bindings in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <glm/vec2.hpp>

namespace sw::gl {

// Whether the current context copies between textures: GL 4.3 (or ARB_copy_image), GLES 3.2.
// WebGL2 never does.
bool canCopyImages();
// Copies a rectangle of level 0 of one 2D texture into another (or the same, not overlapping).
// Only called where canCopyImages() holds.
void copyImage(GLuint from, glm::ivec2 fromAt, GLuint to, glm::ivec2 toAt, glm::ivec2 size);

}  // namespace sw::gl
