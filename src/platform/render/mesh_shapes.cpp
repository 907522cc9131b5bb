/*
 * Generates the triangle meshes for boxes, planes, round solids and rocks. Each generator adds
 * shared corners and index triples to a ShapeBuilder, which finally expands them into separate
 * vertices with one normal per triangle. Spheres, capsules, cylinders and cones are only profiles
 * handed to lathe(), which revolves them. Normals follow from the winding, so corner order decides
 * both which side is the front and how it is lit.
 */
#include "platform/render/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace sw {
namespace {

// Shared corners plus triangles, expanded into flat-shaded vertices at the end.
struct ShapeBuilder {
  std::vector<Vec3> corners;
  std::vector<std::uint32_t> triangles;

  std::uint32_t corner(const Vec3& p) {
    corners.push_back(p);
    return static_cast<std::uint32_t>(corners.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
  // Winds the quad so that its front faces the given outward direction.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vec3& outward) {
    // The corners must run around the edge, as the quad is split along a-c. Swapping b and d
    // reverses both triangles and keeps that diagonal.
    Vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
    if (glm::dot(n, outward) < 0.0f) std::swap(b, d);
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // Gives each triangle three vertices of its own, because a shared vertex could hold only one
  // normal. A box has 12 triangles, so its 8 corners become 36 vertices.
  MeshData flatShaded() const {
    MeshData mesh;
    mesh.positions.reserve(triangles.size());
    mesh.normals.reserve(triangles.size());
    mesh.indices.reserve(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      const Vec3& a = corners[triangles[t]];
      const Vec3& b = corners[triangles[t + 1]];
      const Vec3& c = corners[triangles[t + 2]];
      Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
      for (const Vec3* p : {&a, &b, &c}) {
        mesh.indices.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
        mesh.positions.push_back(*p);
        mesh.normals.push_back(normal);
      }
    }
    return mesh;
  }
};

struct ProfilePoint {
  float radius;
  float y;
};

// Revolves a profile, listed top to bottom, around the Y axis; radius 0 marks a pole.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments) {
  // Fewer than three segments would enclose no volume.
  segments = std::max(segments, 3);
  ShapeBuilder shape;
  std::vector<std::vector<std::uint32_t>> rings;
  for (const ProfilePoint& p : profile) {
    std::vector<std::uint32_t> ring;
    for (int s = 0; s < segments; ++s) {
      float angle = 2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      ring.push_back(shape.corner({p.radius * std::cos(angle), p.y, p.radius * std::sin(angle)}));
    }
    rings.push_back(std::move(ring));
  }
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    // An exact comparison, so a profile must give its poles a radius of exactly 0; appendArc
    // rounds tiny radii down for this.
    bool upperPole = profile[r].radius == 0.0f;
    bool lowerPole = profile[r + 1].radius == 0.0f;
    if (upperPole && lowerPole) continue;
    for (int s = 0; s < segments; ++s) {
      // The last segment joins back to corner 0, closing the seam without a second set of corners.
      int next = (s + 1) % segments;
      std::uint32_t a = rings[r][s], b = rings[r + 1][s], c = rings[r + 1][next], d = rings[r][next];
      // At a pole all corners of the ring coincide, so one triangle of each quad has no area, and
      // no normal, and is left out. The order a, d, c faces outward only while the profile runs
      // from top to bottom.
      if (!upperPole) shape.triangle(a, d, c);
      if (!lowerPole) shape.triangle(a, c, b);
    }
  }
  return shape.flatShaded();
}

// Points on a sphere cap from latitude angle `from` to `to` (0 = north pole), shifted by yOffset.
void appendArc(std::vector<ProfilePoint>& profile, float radius, float yOffset, int steps, float from, float to) {
  // Both ends are included, giving steps + 1 points: radius 1 from 0 to a half pi in 2 steps gives
  // (0, 1), (0.71, 0.71) and (1, 0). Steps must be above zero; the callers clamp it.
  for (int i = 0; i <= steps; ++i) {
    float angle = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    float r = radius * std::sin(angle);
    // In floats the sine of pi is not quite 0, and the south pole would otherwise become a tiny
    // ring.
    if (std::fabs(r) < 1e-6f * radius) r = 0.0f;
    profile.push_back({r, yOffset + radius * std::cos(angle)});
  }
}

// splitmix64: portable, so a rock seed gives the same rock on every platform.
struct SeededSequence {
  std::uint64_t state;
  float next01() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never rounds
    // up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float range(float a, float b) { return a + (b - a) * next01(); }
};

}  // namespace

MeshData makeBox(const Vec3& size) {
  ShapeBuilder shape;
  Vec3 h = size * 0.5f;
  // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is (+x, -y, +z). The face
  // lists below rely on this numbering.
  for (int i = 0; i < 8; ++i) shape.corner({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Each face lists its four corners around its edge; ShapeBuilder::quad fixes the winding.
  shape.quad(1, 3, 7, 5, {1, 0, 0});
  shape.quad(0, 4, 6, 2, {-1, 0, 0});
  shape.quad(2, 6, 7, 3, {0, 1, 0});
  shape.quad(0, 1, 5, 4, {0, -1, 0});
  shape.quad(4, 5, 7, 6, {0, 0, 1});
  shape.quad(0, 2, 3, 1, {0, 0, -1});
  return shape.flatShaded();
}

MeshData makeSphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  appendArc(profile, radius, 0.0f, std::max(rings, 2), 0.0f, glm::pi<float>());
  return lathe(profile, segments);
}

MeshData makeCapsule(float radius, float height, int segments, int capRings) {
  // The height includes the caps: height 2 and radius 0.5 leave 0.5 of straight wall on each side
  // of the middle. Below twice the radius the wall vanishes and the result is a sphere, taller
  // than asked.
  float halfStraight = std::max(height * 0.5f - radius, 0.0f);
  capRings = std::max(capRings, 1);
  std::vector<ProfilePoint> profile;
  appendArc(profile, radius, halfStraight, capRings, 0.0f, glm::half_pi<float>());
  // Both arcs contain the equator ring, one at each end of the wall, and lathe() builds the wall
  // as the band between them.
  appendArc(profile, radius, -halfStraight, capRings, glm::half_pi<float>(), glm::pi<float>());
  return lathe(profile, segments);
}

MeshData makeCylinder(float radius, float height, int segments) {
  float h = height * 0.5f;
  // The poles at both ends turn the first and last bands into the flat caps.
  return lathe({{0.0f, h}, {radius, h}, {radius, -h}, {0.0f, -h}}, segments);
}

MeshData makeCone(float radius, float height, int segments) {
  float h = height * 0.5f;
  return lathe({{0.0f, h}, {radius, -h}, {0.0f, -h}}, segments);
}

MeshData makePlane(const Vec2& size) {
  ShapeBuilder shape;
  Vec2 h = size * 0.5f;
  std::uint32_t a = shape.corner({-h.x, 0, -h.y}), b = shape.corner({h.x, 0, -h.y});
  std::uint32_t c = shape.corner({h.x, 0, h.y}), d = shape.corner({-h.x, 0, h.y});
  // In the order listed these corners face down, so quad() swaps two of them to make the single
  // face point up.
  shape.quad(a, b, c, d, {0, 1, 0});
  return shape.flatShaded();
}

MeshData makeRock(std::uint64_t seed, float radius) {
  ShapeBuilder shape;
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  const std::array<Vec3, 12> icosahedron = {{{-1, t, 0},
                                             {1, t, 0},
                                             {-1, -t, 0},
                                             {1, -t, 0},
                                             {0, -1, t},
                                             {0, 1, t},
                                             {0, -1, -t},
                                             {0, 1, -t},
                                             {t, 0, -1},
                                             {t, 0, 1},
                                             {-t, 0, -1},
                                             {-t, 0, 1}}};
  const std::array<std::array<std::uint32_t, 3>, 20> faces = {
      {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
       {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
       {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}}};
  // Corners go onto the unit sphere, since the radius is applied only after the subdivision.
  for (const Vec3& p : icosahedron) shape.corner(glm::normalize(p));

  // One subdivision: shared edge midpoints keep the surface closed after jitter.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
  auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
    // Neighbouring faces walk their common edge in opposite directions; sorting the pair lets both
    // find the same midpoint. The 30 edges add 30 corners to the 12, for 42 in all.
    auto key = std::minmax(a, b);
    auto found = midpoints.find(key);
    if (found != midpoints.end()) return found->second;
    std::uint32_t m = shape.corner(glm::normalize(shape.corners[a] + shape.corners[b]));
    midpoints.emplace(key, m);
    return m;
  };
  for (const auto& f : faces) {
    std::uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
    // Three corner triangles and the middle one replace each face, all wound like the face itself,
    // so 20 faces become 80.
    shape.triangle(f[0], ab, ca);
    shape.triangle(f[1], bc, ab);
    shape.triangle(f[2], ca, bc);
    shape.triangle(ab, bc, ca);
  }

  SeededSequence random{seed};
  // Each draw advances the sequence, so adding, removing or reordering draws changes the rock of
  // every seed. The lower y range makes rocks squat.
  Vec3 stretch{random.range(0.85f, 1.15f), random.range(0.6f, 0.9f), random.range(0.85f, 1.15f)};
  // One factor per shared corner moves all triangles meeting there together, so no cracks open.
  // With radius 1 a corner on the x axis ends between 0.68 (0.85 * 0.8) and about 1.21 (1.15 *
  // 1.05). Normals are computed afterwards, from the moved corners.
  for (Vec3& p : shape.corners) p *= radius * stretch * random.range(0.8f, 1.05f);
  return shape.flatShaded();
}

}  // namespace sw
