#pragma once
#include <string>
#include <string_view>

namespace sw {

// Every shader body is shared; only the first lines differ between desktop GL and GLES.
enum class GlslDialect { Desktop330, Es300 };

std::string shaderPrefix(GlslDialect dialect);

struct ShaderPair {
  std::string name;
  std::string vertex;
  std::string fragment;
};

// Lit, fogged, shadow-receiving instanced meshes.
extern const ShaderPair kSceneShader;
// The same where no shadow can fall: no shadow-map taps, the same pixels otherwise.
extern const ShaderPair kUnshadowedSceneShader;
// Depth only, into the shadow map.
extern const ShaderPair kShadowShader;
// The scene drawn below full scale, stretched over the window with bilinear filtering: one
// triangle that covers the screen, placed from gl_VertexID (no vertex data).
extern const ShaderPair kUpscaleShader;
// The scene drawn at full scale, copied to the window with its edges blended along their run
// (stair steps smoothed, faces left as they are).
extern const ShaderPair kSmoothEdgesShader;
// The scene drawn at full scale, copied to the window as it is (where no edge shows).
extern const ShaderPair kCopySceneShader;
// Screen-space quads: rounded rectangles by distance field, text from an alpha texture.
extern const ShaderPair kCanvasShader;

// Per-instance attribute slots shared by the mesh family VAOs and the shaders above. The
// vertices themselves are read from the family's vertex texture.
inline constexpr unsigned kAttribModel = 0;  // four columns: 0..3
inline constexpr unsigned kAttribColor = 4;
inline constexpr unsigned kAttribVariant = 5;
// Texels per row of a vertex texture; each vertex is two texels (position, normal).
inline constexpr int kVertexTextureWidth = 1024;

}  // namespace sw
