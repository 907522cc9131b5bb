/*
 * Works out where a camera has to stand for a box to fit a part of the screen. Both searches move
 * a by-value copy of the camera, project the box's eight corners and halve a distance range until
 * it is tight, so the caller's camera is untouched and must be given the returned result.
 * growBounds() gathers such a box from meshes, and buildingShotRegion() gives the free screen
 * area.
 */
#include "camera/building_shot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/mesh_holder.h"

namespace sw {

namespace {

// Canvas layout of the world scenes (tools/content/scenes.py): the rows' panel is 380 wide from
// 24 in landscape and ends 608 up in portrait; the title ends 240 up; the level counter takes
// the top 100.
constexpr float kRowsRight = 430, kRowsTop = 630, kTitleTop = 260, kCounterBottom = 110, kMargin = 30;

// The three bits of i pick max or min for x, y and z: i = 5 is max x, min y, max z.
std::array<Vec3, 8> corners(const Bounds& b) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] =
        Vec3(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
  return out;
}

// The depth test is needed as well as the region, since a point behind the camera can still
// project to a place inside it.
bool showsInside(const Camera& lens, const std::array<Vec3, 8>& points, const ScreenBox& region) {
  return std::all_of(points.begin(), points.end(), [&](const Vec3& p) {
    const Vec3 s = lens.worldToScreen(p);
    return s.z > lens.nearPlane && s.x >= region.min.x && s.x <= region.max.x && s.y >= region.min.y &&
           s.y <= region.max.y;
  });
}

}  // namespace

// Corners are transformed one by one, so a turned mesh is still enclosed, if more loosely. A box
// that already holds a value is extended, not replaced.
void growBounds(std::optional<Bounds>& box, const GameObject& root) {
  std::vector<MeshHolder*> holders;
  root.getComponentsInChildren(true, holders);
  for (const MeshHolder* holder : holders) {
    const Mat4 toWorld = holder->transform().localToWorld();
    for (const Vec3& corner : corners(localBounds(holder->mesh()))) {
      const Vec3 p = Vec3(toWorld * Vec4(corner, 1.0f));
      if (!box) box = Bounds{p, p};
      box->min = glm::min(box->min, p);
      box->max = glm::max(box->max, p);
    }
  }
}

// A 1920 by 1080 screen gives (430, 260) to (1890, 970); 1080 by 1920 gives (30, 630) to (1050,
// 1810). A square screen takes the landscape branch.
ScreenBox buildingShotRegion(Vec2 screen) {
  if (screen.y > screen.x) return {Vec2(kMargin, kRowsTop), Vec2(screen.x - kMargin, screen.y - kCounterBottom)};
  return {Vec2(kRowsRight, kTitleTop), Vec2(screen.x - kMargin, screen.y - kCounterBottom)};
}

float drawBackForTop(Camera lens, const Vec3& focus, const Vec3& offset, const Bounds& box, float top, float farthest) {
  const float below = lens.viewportSize.y - top;
  lens.position = focus + offset;
  const Vec3 foot = lens.worldToScreen(Vec3(box.centre().x, box.min.y, box.centre().z));
  if (foot.z <= lens.nearPlane || foot.x < 0 || foot.x > lens.viewportSize.x || foot.y < 0 || foot.y > below) return 1;
  const std::array<Vec3, 8> points = corners(box);
  const auto fits = [&](float back) {
    lens.position = focus + offset * back;
    return std::all_of(points.begin(), points.end(), [&](const Vec3& p) {
      const Vec3 s = lens.worldToScreen(p);
      return s.z > lens.nearPlane && s.y <= below;
    });
  };
  if (fits(1)) return 1;
  // Even the farthest stand may not bring the top low enough; the limit is then returned anyway.
  if (!fits(farthest)) return farthest;
  // near always fails and far always fits, so returning far keeps the top in place. This relies on
  // a fit staying a fit farther back.
  float near = 1, far = farthest;
  for (int i = 0; i < 20; ++i) {
    const float mid = (near + far) * 0.5f;
    (fits(mid) ? far : near) = mid;
  }
  return far;
}

std::optional<Vec3> framedShotOffset(Camera lens, const Vec3& angle, const Bounds& box, const Vec3& site,
                                     const ScreenBox& region) {
  lens.rotation = quatFromEuler(angle);
  // The camera stands back from the box's middle along the ray through the region's middle, so
  // the box shrinks towards that point as the distance grows.
  const Vec2 middle = (region.min + region.max) * 0.5f / lens.viewportSize * 2.0f - Vec2(1.0f);
  const float tanV = std::tan(glm::radians(lens.verticalFovDegrees) * 0.5f);
  // middle runs from -1 to 1 across the view, so the tangents scale it to a slope off the forward
  // axis. The axes come from lens.rotation, which has to be set before this.
  const Vec3 ray =
      glm::normalize(lens.forward() + lens.right() * (middle.x * tanV * lens.aspect()) + lens.up() * (middle.y * tanV));
  const std::array<Vec3, 8> points = corners(box);
  const auto fits = [&](float distance) {
    lens.position = box.centre() - ray * distance;
    return showsInside(lens, points, region);
  };
  // The upper limit grows with the box: a diagonal of 9 gives 500. If the box does not fit from
  // there, the search gives up.
  float near = 0, far = 50 * (1 + glm::length(box.size()));
  if (!fits(far)) return std::nullopt;
  for (int i = 0; i < 40; ++i) {
    const float mid = (near + far) * 0.5f;
    (fits(mid) ? far : near) = mid;
  }
  return box.centre() - ray * far - site;
}

}  // namespace sw
