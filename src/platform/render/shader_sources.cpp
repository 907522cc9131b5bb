/*
 * Builds the GLSL text of the render passes as constant strings, with the version line kept apart
 * so that one body serves both dialects. The shadow and scene passes share a block of instance
 * inputs and so fetch the same vertices: the first writes depth, which the second compares against
 * to dim its sunlight. The finished scene image is then read back as a texture by the full-target
 * passes, which stretch, copy or smooth it. Canvas quads take a separate path, with positions in
 * screen units and coverage worked out per pixel.
 */
#include "platform/render/shader_sources.h"

namespace sw {

// The result has to come first in the assembled source, since GLSL allows nothing but comments and
// white space before #version. The bodies carry no version line of their own, and one of them
// opens with a #define, so it too must follow this text.
std::string shaderPrefix(GlslDialect dialect) {
  // GLES fragment shaders have no default precision for float, and neither stage has one for
  // sampler2DShadow, so the bodies would not compile without these lines. Plain sampler2D defaults
  // to lowp, too coarse for the positions read from the vertex texture.
  if (dialect == GlslDialect::Es300)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  // Version 330 is the first desktop core version to accept layout(location) on vertex inputs
  // without an extension.
  return "#version 330 core\n";
}

namespace {
// Both mesh vertex shaders read the same per-instance inputs, and their vertex from the texture of
// the instance's mesh family: the variant picks the member, gl_VertexID the vertex.
const std::string kInstanceInputs = R"(
layout(location = 0) in vec4 aModel0;
layout(location = 1) in vec4 aModel1;
layout(location = 2) in vec4 aModel2;
layout(location = 3) in vec4 aModel3;
layout(location = 4) in vec4 aColor;
layout(location = 5) in float aVariant;
uniform sampler2D uVertices;
uniform int uVertexCount;
const int kVertexTextureWidth = )" + std::to_string(kVertexTextureWidth) +
                                    R"(;
vec4 vertexTexel(int which) {
  int t = (int(aVariant + 0.5) * uVertexCount + gl_VertexID) * 2 + which;
  return texelFetch(uVertices, ivec2(t % kVertexTextureWidth, t / kVertexTextureWidth), 0);
}
)";

// One triangle over the whole target, placed from gl_VertexID (no vertex data).
const std::string kWholeTargetVertex = R"(
out vec2 vUv;
void main() {
  vUv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every mesh is flat-shaded (a triangle's three vertices share its face normal) and back faces
// are culled, so all the lighting but the shadow and the fog is one value per triangle: the
// vertex shader works it out and the fragment shader, run for every pixel, only adds those two.
const std::string kSceneVertex = kInstanceInputs + R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to shadow-map texture coordinates and depth
// The bias below is in depth of a range as deep as the shadow box; the map's range may be deeper.
uniform float uShadowBiasScale;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
invariant gl_Position;  // the same with or without the shadow taps
flat out vec4 vAmbient;  // lit by the sky and the ground alone; alpha
flat out vec4 vDirect;   // added where the sun reaches; shadow bias
out vec3 vWorld;
out vec3 vShadow;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(vertexTexel(0).xyz, 1.0);
  // The cofactor matrix is the inverse transpose times the determinant: the same direction for
  // a fraction of the work, turned round when the model mirrors.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cofactor * vertexTexel(1).xyz * sign(dot(m[0], cofactor[0])));
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  vAmbient = vec4(aColor.rgb * ambient, aColor.a);
  vDirect = vec4(aColor.rgb * uLightColor * diffuse, mix(0.0030, 0.0008, diffuse) * uShadowBiasScale);
  vWorld = world.xyz;
  vShadow = (uShadowMatrix * world).xyz;
  gl_Position = uViewProjection * world;
}
)";

// Shadow takes away sunlight only; the ambient part stays whole. With taps summing to 3,
// litFraction gives 0.75, and at a strength of 0.6 the sun keeps 1 - 0.6 * 0.25 = 0.85 of its
// colour. Points outside the filled part of the map, or past its depth, count as lit, so stale
// texels there are not read as shadow. Fog from 50 to 150 is half strength at distance 100; the
// 0.001 floor avoids a division by zero when start and end are equal.
const std::string kSceneFragment = R"(
flat in vec4 vAmbient;
flat in vec4 vDirect;
in vec3 vWorld;
in vec3 vShadow;
out vec4 fragColor;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec2 uShadowExtent;  // the part of the map this frame's shadow view fills
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, 1 when enabled

float litFraction() {
#ifdef UNSHADOWED
  return 1.0;
#endif
  vec3 p = vShadow;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= uShadowExtent.x || p.y >= uShadowExtent.y) return 1.0;
  // Four taps half a texel round the point, each a hardware 2x2 comparison thanks to linear
  // filtering: a 3x3 texel kernel weighted towards its middle.
  float z = p.z - vDirect.a;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z)) +
              texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z)) +
              texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
  return lit * 0.25;
}

void main() {
  vec3 color = vAmbient.rgb;
  // Only where the sun reaches is there anything to shadow.
  if (any(greaterThan(vDirect.rgb, vec3(0.0)))) color += vDirect.rgb * (1.0 - uShadowStrength * (1.0 - litFraction()));
  float fog = uFog.z * clamp((distance(vWorld, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vAmbient.a);
}
)";

// One pixel of the scene target as it stands.
const std::string kCopyFragment = R"(
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = vec4(texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb, 1.0); }
)";
}  // namespace

// Strings in one source file are initialised in the order they are defined, so the pieces joined
// here must stay above the pairs. A static initialiser in another source file must not read a
// pair, as it may run first.
const ShaderPair kSceneShader{"scene", kSceneVertex, kSceneFragment};
// The early return leaves the map lookups unreachable, so a GLSL compiler may drop the shadow
// uniforms from this program and report their locations as -1, which glUniform calls ignore.
const ShaderPair kUnshadowedSceneShader{"unshadowed scene", kSceneVertex, "#define UNSHADOWED\n" + kSceneFragment};

// The empty fragment stage is enough because depth is written without it. No bias is applied here:
// the scene shader subtracts it when it compares, so the map holds unshifted depth.
const ShaderPair kShadowShader{"shadow", kInstanceInputs + R"(
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(vertexTexel(0).xyz, 1.0);
}
)",
                               R"(
void main() {}
)"};

// Vertex ids 0, 1 and 2 give vUv (0,0), (2,0) and (0,2), hence clip corners (-1,-1), (3,-1) and
// (-1,3); the visible square sees vUv from 0 to 1. The smoothing comes from the filter set on the
// scene texture, not from this code.
const ShaderPair kUpscaleShader{"upscale", kWholeTargetVertex, R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vUv); }
)"};

// Texels are looked up by window position, so a scissored draw still copies the right pixels, but
// the source must match the target in size and origin.
const ShaderPair kCopySceneShader{"copy scene", kWholeTargetVertex, kCopyFragment};

// Suppose a pixel of luma 0.2 has 0.8 above it and 0.2 on its other sides. The vertical difference
// wins, 0.6 against 0, so the upper pixel is the one blended in. Contrast is 0.6 and the
// neighbours average 0.35, so the share is 0.5 * 0.15 / 0.6 = 0.125. The share never passes one
// half, and the contrast threshold also keeps flat areas from dividing by zero. Neighbour reads
// are clamped because texelFetch outside the texture is undefined.
const ShaderPair kSmoothEdgesShader{"smooth edges", kWholeTargetVertex, R"(
out vec4 fragColor;
uniform sampler2D uScene;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // Plain reads of the pixel and its four neighbours: on a software rasteriser far cheaper than
  // filtered ones, and a second read along the edge was measured to cost more than it shows.
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, at, 0).rgb;
  vec3 n = texelFetch(uScene, min(at + ivec2(0, 1), last), 0).rgb;
  vec3 s = texelFetch(uScene, max(at - ivec2(0, 1), ivec2(0)), 0).rgb;
  vec3 e = texelFetch(uScene, min(at + ivec2(1, 0), last), 0).rgb;
  vec3 w = texelFetch(uScene, max(at - ivec2(1, 0), ivec2(0)), 0).rgb;
  float lm = luma(m), ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w);
  // Flat-shaded faces are one colour, so neighbours differ only at an edge (of a mesh or a shadow).
  // A pixel of a stair step stands out from its neighbours across the edge: it takes a share of
  // the one it differs from most, the larger the more it stands out.
  bool runsAcross = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);  // blend with above or below
  float a = runsAcross ? ln : le, b = runsAcross ? ls : lw;
  vec3 other = abs(a - lm) >= abs(b - lm) ? (runsAcross ? n : e) : (runsAcross ? s : w);
  float contrast = max(max(max(ln, ls), max(le, lw)), lm) - min(min(min(ln, ls), min(le, lw)), lm);
  float share = contrast < 0.05 ? 0.0 : 0.5 * clamp(abs(0.25 * (ln + ls + le + lw) - lm) / contrast, 0.0, 1.0);
  fragColor = vec4(mix(m, other, share), 1.0);
}
)"};

// For half size (50,20) and radius 8, the local point (50,0) gives q = (8,-12), distance 0 and
// alpha 0.5; half a unit further in alpha is 1, half a unit further out it is 0. vLocal and vShape
// must therefore share a unit, and a quad ending exactly on the outline loses the outer half of
// that ramp. Colour is not multiplied by alpha here, which the blend mode has to account for.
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
