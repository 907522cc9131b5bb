#include "platform/render/shader_sources.h"

namespace sw {

std::string shaderPrefix(GlslDialect dialect) {
  if (dialect == GlslDialect::Es300)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

namespace {
// Both mesh vertex shaders read the same per-vertex and per-instance inputs.
constexpr std::string_view kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
)";
}  // namespace

const ShaderPair kSceneShader{"scene", std::string(kInstanceInputs) + R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vLightClip;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vWorld = world.xyz;
  vColor = aColor;
  vLightClip = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)",
                              R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vLightClip;
out vec4 fragColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, 1 when enabled

float litFraction(vec3 n) {
  vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float bias = mix(0.0030, 0.0008, clamp(dot(n, uToLight), 0.0, 1.0));
  // 3x3 taps, each a hardware 2x2 comparison thanks to linear filtering.
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
  return lit / 9.0;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  float shadow = diffuse > 0.0 ? 1.0 - uShadowStrength * (1.0 - litFraction(n)) : 1.0;
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  vec3 color = vColor.rgb * (ambient + uLightColor * diffuse * shadow);
  float fog = uFog.z * clamp((distance(vWorld, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)"};

const ShaderPair kShadowShader{"shadow", std::string(kInstanceInputs) + R"(
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)",
                               R"(
void main() {}
)"};

const ShaderPair kCanvasShader{"canvas", R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)",
                               R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;  // half size, corner radius
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uTextured;
void main() {
  float alpha;
  if (uTextured == 1) {
    alpha = texture(uTexture, vUv).a;
  } else {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float distanceOut = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    alpha = clamp(0.5 - distanceOut, 0.0, 1.0);
  }
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)"};

}  // namespace sw
