#pragma once
#include <array>
#include <vector>

#include "platform/core/math.h"

namespace sw {

// A rectangle of a render target's pixels, from its bottom-left corner (as glScissor takes it).
struct PixelRect {
  glm::ivec2 origin{0, 0};
  glm::ivec2 size{0, 0};
  bool operator==(const PixelRect&) const = default;
};

// What a box is swept by as it marks tiles: moved along a direction (world units) and dragged down
// (as a curtain hung from it); zero for the box alone.
struct TileSweep {
  Vec3 along{0.0f};
  float drop = 0.0f;
};

// A coarse grid over a render target's pixels, each tile marked where something may show, so that
// a draw can take a cheap path in the tiles left unmarked: on a software rasteriser a branch per
// pixel shades both of its sides, but a scissor rectangle per draw costs only the pixels inside it.
// Marks err towards too many tiles, never too few.
class ScreenTiles {
public:
  static constexpr int kTilePixels = 32;

  ScreenTiles() = default;
  explicit ScreenTiles(glm::ivec2 pixels);

  // The tiles a box may cover on screen: the corners of [localMin, localMax] placed by model,
  // swept, seen through viewProjection. Every pixel within `padding` of its outline counts too.
  void markBox(const Mat4& viewProjection, const Mat4& model, const Vec3& localMin, const Vec3& localMax,
               const TileSweep& sweep = {}, int padding = 0);
  void markAll();

  bool marked(int column, int row) const { return marks_[static_cast<std::size_t>(row * columns_ + column)]; }
  int markedCount() const;
  int tileCount() const { return columns_ * rows_; }
  // The marked (or the unmarked) tiles as few rectangles: runs along each row, joined with the
  // same run of the row below. Clipped to the target.
  std::vector<PixelRect> rects(bool markedTiles) const;

private:
  void markPixels(Vec2 low, Vec2 high);
  struct Moves {  // in clip space
    std::array<Vec4, 3> by;
    int count = 0;
  };
  void markPiece(const Mat4& toClip, const Vec3& axisScale, const Vec3& lo, const Vec3& hi, const Moves& moves,
                 int padding, int depth);

  glm::ivec2 pixels_{0, 0};
  int columns_ = 0, rows_ = 0;
  std::vector<bool> marks_;
};

}  // namespace sw
