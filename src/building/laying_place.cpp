/*
 * Searches the ground plane for a spot where a character's round body fits between brick boxes and
 * other bodies. clearLayingPlace() first drops the bricks that do not matter at the character's
 * height, then tests its present place and rings of growing radius with clearOf(), taking the
 * first that passes.
 */
#include "building/laying_place.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr float kRingStep = 0.05f;
constexpr int kRings = 60;  // out to 3 units
constexpr int kWays = 24;   // places round a ring; those facing away from the site are tried

Vec2 ground(const Vec3& p) { return {p.x, p.z}; }

bool clearOf(Vec2 at, float radius, const std::vector<Bounds>& bricks, const std::vector<Footing>& others, float gap) {
  for (const Bounds& b : bricks) {
    const Vec2 nearest = glm::clamp(at, ground(b.min), ground(b.max));
    if (glm::length(at - nearest) < radius + gap) return false;
  }
  return std::none_of(others.begin(), others.end(), [&](const Footing& other) {
    return glm::length(at - ground(other.position)) < radius + other.radius + gap;
  });
}

}  // namespace

Vec3 clearLayingPlace(const Footing& self, float height, float gap, const std::vector<Bounds>& bricks,
                      const std::vector<Footing>& others, const Vec3& site) {
  const float feet = self.position.y;
  // Bricks whose top is level with the feet or lower do not block, so a character can stand on a
  // laid course.
  std::vector<Bounds> nearFeet;
  for (const Bounds& b : bricks)
    if (b.max.y > feet && b.min.y < feet + height) nearFeet.push_back(b);
  const Vec2 from = ground(self.position);
  if (clearOf(from, self.radius, nearFeet, others, gap)) return self.position;

  const Vec2 out = from - ground(site);
  const float outLength = glm::length(out);
  // Right on the middle of the site there is no outward direction to normalise, so a fixed one is
  // used.
  const Vec2 away = outLength > 1e-4f ? out / outLength : Vec2(0, -1);
  for (int ring = 1; ring <= kRings; ++ring) {
    const float distance = static_cast<float>(ring) * kRingStep;
    // Straight away first, then turning to either side in turn, never back towards the site.
    for (int i = 0; i <= kWays / 2; ++i) {
      // i = 0, 1, 2, 3, 4 gives turns 0, 1, -1, 2, -2, up to 6 and -6. At 15 degrees a turn the
      // search stops at 90 degrees to either side.
      const int turn = (i + 1) / 2 * (i % 2 ? 1 : -1);
      const float angle = static_cast<float>(turn) * 2.0f * glm::pi<float>() / static_cast<float>(kWays);
      const Vec2 way(away.x * std::cos(angle) - away.y * std::sin(angle),
                     away.x * std::sin(angle) + away.y * std::cos(angle));
      const Vec2 place = from + way * distance;
      if (clearOf(place, self.radius, nearFeet, others, gap)) return Vec3(place.x, feet, place.y);
    }
  }
  return self.position;
}

}  // namespace sw
