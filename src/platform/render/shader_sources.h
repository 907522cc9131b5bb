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
// Depth only, into the shadow map.
extern const ShaderPair kShadowShader;
// Screen-space quads: rounded rectangles by distance field, text from an alpha texture.
extern const ShaderPair kCanvasShader;

// Vertex attribute slots shared by the mesh VAOs and the shaders above.
inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribNormal = 1;
inline constexpr unsigned kAttribModel = 2;  // four columns: 2..5
inline constexpr unsigned kAttribColor = 6;

}  // namespace sw
