#include "platform/render/screen_tiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"

namespace sw {
namespace {

constexpr int kTile = ScreenTiles::kTilePixels;

// How many of the rectangles hold each pixel.
std::vector<int> coverage(const std::vector<PixelRect>& rects, glm::ivec2 pixels) {
  std::vector<int> count(static_cast<std::size_t>(pixels.x * pixels.y), 0);
  for (const PixelRect& r : rects)
    for (int y = r.origin.y; y < r.origin.y + r.size.y; ++y)
      for (int x = r.origin.x; x < r.origin.x + r.size.x; ++x) {
        EXPECT_TRUE(x >= 0 && y >= 0 && x < pixels.x && y < pixels.y) << x << "," << y;
        if (x >= 0 && y >= 0 && x < pixels.x && y < pixels.y) ++count[static_cast<std::size_t>(y * pixels.x + x)];
      }
  return count;
}

Camera cameraOver(glm::ivec2 pixels) {
  Camera camera;
  camera.position = {0, 10, -14};
  camera.rotation = quatFromEuler({45, 0, 0});
  camera.viewportSize = Vec2(pixels);
  return camera;
}

// Every pixel lies in exactly one rectangle of the marked and unmarked ones together, and in a
// marked one just when its tile is marked, whatever the pattern (the last row and column partial).
TEST(ScreenTiles, MarkedAndUnmarkedRectanglesTileTheTargetOnce) {
  const glm::ivec2 pixels(5 * kTile + 7, 4 * kTile + 3);
  const std::vector<std::vector<Vec2>> patterns = {
      {},                                                        // nothing marked
      {{0, 0}},                                                  // one corner
      {{1, 1}, {3, 1}, {1, 2}, {3, 2}, {2, 3}},                  // columns with gaps
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 4}},  // a whole row and the partial corner
      {{2, 0}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {2, 4}},  // a cross: runs that change width
  };
  for (const auto& tiles : patterns) {
    ScreenTiles grid(pixels);
    for (const Vec2& t : tiles) {
      const Vec2 pixel = t * static_cast<float>(kTile) + 2.0f;
      grid.markBox(Mat4(1.0f), Mat4(1.0f), Vec3(pixel / Vec2(pixels) * 2.0f - 1.0f, 0.0f),
                   Vec3(pixel / Vec2(pixels) * 2.0f - 1.0f, 0.0f));
    }
    EXPECT_EQ(grid.markedCount(), static_cast<int>(tiles.size()));
    const std::vector<int> marked = coverage(grid.rects(true), pixels);
    const std::vector<int> unmarked = coverage(grid.rects(false), pixels);
    for (int y = 0; y < pixels.y; ++y)
      for (int x = 0; x < pixels.x; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * pixels.x + x);
        ASSERT_EQ(marked[i] + unmarked[i], 1) << "pixel " << x << "," << y << " of pattern " << tiles.size();
        ASSERT_EQ(marked[i] == 1, grid.marked(x / kTile, y / kTile)) << "pixel " << x << "," << y;
      }
  }
}

// Each corner of a box, each moved by the sweep and dropped, falls in a marked tile; so does every point of a
// long slanting slab's edge, while most of the rectangle round that edge stays unmarked.
TEST(ScreenTiles, ABoxAndItsSweepMarkTheTilesTheyCover) {
  const glm::ivec2 pixels(1280, 720);
  const Camera camera = cameraOver(pixels);
  const Mat4 viewProjection = camera.viewProjection();
  const auto markedAt = [&](const ScreenTiles& grid, const Vec3& world) {
    const Vec3 s = camera.worldToScreen(world);
    const glm::ivec2 tile = glm::ivec2(glm::floor(Vec2(s) / static_cast<float>(kTile)));
    return s.z <= 0 || tile.x < 0 || tile.y < 0 || tile.x * kTile >= pixels.x || tile.y * kTile >= pixels.y ||
           grid.marked(tile.x, tile.y);
  };

  ScreenTiles box(pixels);
  const Vec3 lo(-1, 0, 2), hi(1, 3, 3), sweep(2, -3, 1);
  box.markBox(viewProjection, Mat4(1.0f), lo, hi, {sweep, 1.5f});
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
    EXPECT_TRUE(markedAt(box, p)) << corner;
    EXPECT_TRUE(markedAt(box, p + sweep)) << corner;
    EXPECT_TRUE(markedAt(box, p + sweep - Vec3(0, 1.5f, 0))) << corner;
  }

  // The near edge of a slab turned 30 degrees, 40 m long: a diagonal across the screen.
  ScreenTiles edge(pixels);
  const Mat4 model = glm::rotate(glm::translate(Mat4(1.0f), Vec3(0, 0, 6)), glm::radians(30.0f), Vec3(0, 1, 0));
  edge.markBox(viewProjection, model, Vec3(-20, 0, 0), Vec3(20, 0.2f, 0));
  for (float along = -20; along <= 20; along += 0.25f)
    EXPECT_TRUE(markedAt(edge, Vec3(model * Vec4(along, 0.1f, 0, 1)))) << along;
  EXPECT_GT(edge.markedCount(), 0);
  EXPECT_LT(edge.markedCount(), edge.tileCount() / 3);
}

// A box reaching behind the camera cannot be projected whole: the part in front still marks its
// tiles, and a box wholly behind marks none.
TEST(ScreenTiles, BoxesBehindTheCamera) {
  const glm::ivec2 pixels(640, 360);
  const Camera camera = cameraOver(pixels);
  ScreenTiles behind(pixels);
  behind.markBox(camera.viewProjection(), Mat4(1.0f), camera.position - camera.forward() * 5.0f - Vec3(1),
                 camera.position - camera.forward() * 5.0f + Vec3(1));
  EXPECT_EQ(behind.markedCount(), 0);

  ScreenTiles through(pixels);
  const Vec3 ahead = camera.position + camera.forward() * 8.0f;
  through.markBox(camera.viewProjection(), Mat4(1.0f), glm::min(camera.position - Vec3(1), ahead),
                  glm::max(camera.position + Vec3(1), ahead));
  const Vec3 s = camera.worldToScreen(ahead);
  EXPECT_TRUE(through.marked(static_cast<int>(s.x) / kTile, static_cast<int>(s.y) / kTile));
}

}  // namespace
}  // namespace sw
