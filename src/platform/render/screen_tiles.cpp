#include "platform/render/screen_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace sw {
namespace {

// A piece seen over more tiles than this across both ways is cut in two along its longest side,
// so that a long, thin or slanting box marks the tiles along it rather than its whole rectangle.
constexpr int kTilesBeforeCut = 4;
// Pieces are cut at most this many times over; one that still reaches behind the camera marks all.
constexpr int kMostCuts = 10;
// Clip-space w below which a point counts as behind the camera.
constexpr float kNearW = 1e-4f;

}  // namespace

ScreenTiles::ScreenTiles(glm::ivec2 pixels)
    : pixels_(glm::max(pixels, glm::ivec2(0))),
      columns_((pixels_.x + kTilePixels - 1) / kTilePixels),
      rows_((pixels_.y + kTilePixels - 1) / kTilePixels),
      marks_(static_cast<std::size_t>(columns_ * rows_), false) {}

void ScreenTiles::markAll() { std::fill(marks_.begin(), marks_.end(), true); }

int ScreenTiles::markedCount() const { return static_cast<int>(std::count(marks_.begin(), marks_.end(), true)); }

void ScreenTiles::markBox(const Mat4& viewProjection, const Mat4& model, const Vec3& localMin, const Vec3& localMax,
                          const TileSweep& sweep, int padding) {
  if (marks_.empty()) return;
  const Vec3 axisScale(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
  // In clip space a move is the same for every point: the sweep's, the drop's and both together.
  Moves moves;
  const Vec4 along = viewProjection * Vec4(sweep.along, 0.0f);
  const Vec4 drop = viewProjection * Vec4(0.0f, -sweep.drop, 0.0f, 0.0f);
  const bool alongSome = sweep.along != Vec3(0.0f), dropSome = sweep.drop != 0.0f;
  if (alongSome) moves.by[moves.count++] = along;
  if (dropSome) moves.by[moves.count++] = drop;
  if (alongSome && dropSome) moves.by[moves.count++] = along + drop;
  markPiece(viewProjection * model, axisScale, localMin, localMax, moves, padding, 0);
}

void ScreenTiles::markPiece(const Mat4& toClip, const Vec3& axisScale, const Vec3& lo, const Vec3& hi,
                            const Moves& moves, int padding, int depth) {
  std::array<Vec4, 32> all;
  for (std::size_t corner = 0; corner < 8; ++corner) {
    const Vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
    all[corner] = toClip * Vec4(p, 1.0f);
    for (int m = 0; m < moves.count; ++m)
      all[corner + 8 * static_cast<std::size_t>(m + 1)] = all[corner] + moves.by[static_cast<std::size_t>(m)];
  }
  const std::span<const Vec4> points(all.data(), 8 * static_cast<std::size_t>(moves.count + 1));
  // Wholly beyond one side of the view, or behind the camera: nothing to mark.
  const auto allOutside = [&](auto outside) { return std::all_of(points.begin(), points.end(), outside); };
  if (allOutside([](const Vec4& c) { return c.x < -c.w; }) || allOutside([](const Vec4& c) { return c.x > c.w; }) ||
      allOutside([](const Vec4& c) { return c.y < -c.w; }) || allOutside([](const Vec4& c) { return c.y > c.w; }) ||
      allOutside([](const Vec4& c) { return c.w < kNearW; }))
    return;
  const bool behind = std::any_of(points.begin(), points.end(), [](const Vec4& c) { return c.w < kNearW; });
  Vec2 low(INFINITY), high(-INFINITY);
  if (!behind) {
    for (const Vec4& c : points) {
      const Vec2 pixel = (Vec2(c) / c.w * 0.5f + 0.5f) * Vec2(pixels_);
      low = glm::min(low, pixel);
      high = glm::max(high, pixel);
    }
    const Vec2 tiles = (high - low) / static_cast<float>(kTilePixels);
    if (std::min(tiles.x, tiles.y) <= kTilesBeforeCut || depth >= kMostCuts) {
      markPixels(low - static_cast<float>(padding), high + static_cast<float>(padding));
      return;
    }
  } else if (depth >= kMostCuts) {
    markAll();
    return;
  }
  // Cut along the side longest in the world (the model may scale the axes unevenly).
  int axis = 0;
  float longest = -1.0f;
  for (int a = 0; a < 3; ++a) {
    const float length = (hi[a] - lo[a]) * axisScale[a];
    if (length > longest) {
      longest = length;
      axis = a;
    }
  }
  Vec3 middleHi = hi, middleLo = lo;
  middleHi[axis] = middleLo[axis] = 0.5f * (lo[axis] + hi[axis]);
  markPiece(toClip, axisScale, lo, middleHi, moves, padding, depth + 1);
  markPiece(toClip, axisScale, middleLo, hi, moves, padding, depth + 1);
}

void ScreenTiles::markPixels(Vec2 low, Vec2 high) {
  const glm::ivec2 first = glm::max(glm::ivec2(glm::floor(low / static_cast<float>(kTilePixels))), glm::ivec2(0));
  const glm::ivec2 last =
      glm::min(glm::ivec2(glm::floor(high / static_cast<float>(kTilePixels))), glm::ivec2(columns_ - 1, rows_ - 1));
  for (int row = first.y; row <= last.y; ++row)
    for (int column = first.x; column <= last.x; ++column)
      marks_[static_cast<std::size_t>(row * columns_ + column)] = true;
}

std::vector<PixelRect> ScreenTiles::rects(bool markedTiles) const {
  std::vector<PixelRect> out;
  std::vector<std::size_t> open;  // rectangles that reach the row before, by their runs' first column
  for (int row = 0; row < rows_; ++row) {
    std::vector<std::size_t> next;
    for (int column = 0; column < columns_;) {
      if (marked(column, row) != markedTiles) {
        ++column;
        continue;
      }
      int end = column;
      while (end < columns_ && marked(end, row) == markedTiles) ++end;
      const glm::ivec2 origin(column * kTilePixels, row * kTilePixels);
      const glm::ivec2 size(std::min(end * kTilePixels, pixels_.x) - origin.x,
                            std::min((row + 1) * kTilePixels, pixels_.y) - origin.y);
      const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
        return out[i].origin.x == origin.x && out[i].size.x == size.x;
      });
      if (same != open.end()) {
        out[*same].size.y += size.y;
        next.push_back(*same);
      } else {
        out.push_back({origin, size});
        next.push_back(out.size() - 1);
      }
      column = end;
    }
    open.swap(next);
  }
  return out;
}

}  // namespace sw
