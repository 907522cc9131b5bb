/*
 * Turns ground triangles and static boxes into a Detour navmesh plus the tile cache that can
 * rebuild its tiles. bakeNavMesh validates the input, then assemble sizes the tile grid, sets up
 * both Detour objects and walks the grid row by row. In a fresh bake TileLayerBuilder voxelises a
 * tile with Recast and stores its layers, the tile cache builds navmesh tiles from them, and
 * keepBuiltTiles copies those beside the layers. In a kept bake addStoredTiles fills both objects
 * from stored bytes, and a refusal there leads to a fresh bake. Both ways depend on the same tile
 * order and on one origin, the level's lower corner.
 */
#include "platform/navigation/nav_bake.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/navigation/nav_bake_cache.h"
#include "platform/navigation/nav_kept_tiles.h"

namespace sw {

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are handed to Recast as a float array");

// Navmesh tiles per tile-cache column are sized for a few stacked floors.
constexpr int kExpectedLayersPerTile = 4;
// Layers past this number are not stored for a column. It also sizes the array addStoredTiles
// reads a column into and bounds the layer index a kept tile may carry.
constexpr int kMaxLayersPerTile = 32;

// Recast objects come from Recast's own allocator, so each needs its matching free function rather
// than delete. Held this way they are released on every early return from TileLayerBuilder::build.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

std::string describe(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Logs the first problem found and stops there. The comparisons are written as !(x > 0) so that a
// NaN, which fails every comparison, is refused too. cellSize has to be checked before the radius
// test divides by it.
bool validate(const NavBakeSettings& s, const NavBakeInput& input) {
  auto fail = [](const std::string& what) {
    log::error("navigation bake: " + what);
    return false;
  };
  if (!(s.cellSize > 0.0f)) return fail("cellSize must be > 0, got " + std::to_string(s.cellSize));
  if (!(s.cellHeight > 0.0f)) return fail("cellHeight must be > 0, got " + std::to_string(s.cellHeight));
  if (!(s.agentHeight > 0.0f)) return fail("agentHeight must be > 0, got " + std::to_string(s.agentHeight));
  // The crowd sorts its agents into a grid of cells twice the radius wide.
  if (!(s.agentRadius > 0.0f)) return fail("agentRadius must be > 0, got " + std::to_string(s.agentRadius));
  // The border round every tile is this many cells wide, on each side.
  if (!(s.agentRadius / s.cellSize <= 200.0f))
    return fail("agentRadius is more than 200 cells of cellSize, got " + std::to_string(s.agentRadius) + " / " +
                std::to_string(s.cellSize));
  // The upper end is what lets a layer's width, height and cell bounds fit the one-byte fields
  // that storeLayers fills.
  if (s.tileSize < 8 || s.tileSize > 255)
    return fail("tileSize must be in [8, 255], got " + std::to_string(s.tileSize));
  if (s.maxObstacles < 1) return fail("maxObstacles must be >= 1, got " + std::to_string(s.maxObstacles));
  if (s.maxAgents < 1) return fail("maxAgents must be >= 1, got " + std::to_string(s.maxAgents));
  if (input.indices.empty()) return fail("no ground triangles");
  if (input.indices.size() % 3 != 0)
    return fail("index count " + std::to_string(input.indices.size()) + " is not a multiple of 3");
  // With no vertices the count is 0 and the first index already fails, so input that passes has at
  // least one vertex. assemble and TileLayerBuilder rely on that when they take the address of
  // vertices[0].
  const int vertexCount = static_cast<int>(input.vertices.size());
  for (size_t i = 0; i < input.indices.size(); ++i) {
    if (input.indices[i] < 0 || input.indices[i] >= vertexCount)
      return fail("index " + std::to_string(input.indices[i]) + " at position " + std::to_string(i) +
                  " is outside the " + std::to_string(vertexCount) + " vertices");
  }
  for (size_t i = 0; i < input.obstacles.size(); ++i) {
    const Vec3& h = input.obstacles[i].halfExtents;
    if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f))
      return fail("obstacle " + std::to_string(i) + " has non-positive half extents " + describe(h));
  }
  return true;
}

// Horizontal footprint of a box, corners in order around it.
std::array<float, 12> footprint(const NavBox& box) {
  // Example: centre (10, 0, 5), half extents (2, 1, 1) and yaw 90. The first corner's offset (-2,
  // 0, -1) turns into (-1, 0, 2), which gives the corner (9, 0, 7).
  const Quat yaw = glm::angleAxis(glm::radians(box.yawDegrees), Vec3(0.0f, 1.0f, 0.0f));
  const std::array<Vec2, 4> signs{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  std::array<float, 12> corners{};
  for (size_t i = 0; i < signs.size(); ++i) {
    const Vec3 corner = box.centre + yaw * Vec3(signs[i].x * box.halfExtents.x, 0.0f, signs[i].y * box.halfExtents.z);
    corners[i * 3 + 0] = corner.x;
    corners[i * 3 + 1] = corner.y;
    corners[i * 3 + 2] = corner.z;
  }
  return corners;
}

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

// Height is left out because a tile covers the level's whole vertical range. Boxes that merely
// touch count as overlapping, so ground ending exactly on a tile's border is not lost.
bool overlapsXZ(const Bounds& a, const Bounds& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.z <= b.max.z && a.max.z >= b.min.z;
}

// Reads count points of three floats each. The first one seeds both corners, so count must be at
// least 1.
Bounds boundsOf(const float* points, int count) {
  Bounds b{Vec3(points[0], points[1], points[2]), Vec3(points[0], points[1], points[2])};
  for (int i = 1; i < count; ++i) {
    const Vec3 p(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// Voxelises one tile (with its border) and stores its walkable layers in the tile cache.
class TileLayerBuilder {
public:
  std::vector<NavTileLayer>* built = nullptr;  // where the layers made are copied, when kept

  // Keeps references to the settings and the input, so both must outlive the builder. The level
  // bounds are copied.
  TileLayerBuilder(const NavBakeSettings& s, const NavBakeInput& input, const Bounds& levelBounds)
      : settings_(s), input_(input), levelBounds_(levelBounds) {
    config_.cs = s.cellSize;
    config_.ch = s.cellHeight;
    config_.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so rounding to voxels makes the agent
    // stricter rather than more able. With the default settings this gives 20 cells of height, 4
    // of climb, and a radius of 0.5 / 0.2 = 2.5, taken as 3.
    config_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    config_.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    config_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    config_.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    config_.maxSimplificationError = s.edgeMaxError;
    config_.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    config_.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    config_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    config_.tileSize = s.tileSize;
    // The border lets filtering and erosion see the ground beyond the tile's edge; without it
    // every tile seam would be eroded as if the ground ended there. By default it is 3 + 3 = 6
    // cells, so the voxelised square is 48 + 2 * 6 = 60 cells wide.
    config_.borderSize = config_.walkableRadius + 3;
    config_.width = config_.tileSize + config_.borderSize * 2;
    config_.height = config_.width;
    // Footprints do not depend on the tile, so they are worked out once. Entry i of both lists
    // belongs to input.obstacles[i], which carveStaticObstacles relies on.
    for (const NavBox& box : input.obstacles) {
      footprints_.push_back(footprint(box));
      footprintBounds_.push_back(boundsOf(footprints_.back().data(), 4));
    }
  }

  // Returns false after logging when a stage fails. A tile without ground is a success that stores
  // nothing. The second index, ty, runs along world z.
  bool build(int tx, int ty, dtTileCache& cache) {
    const float tileWorld = static_cast<float>(config_.tileSize) * config_.cs;
    const float border = static_cast<float>(config_.borderSize) * config_.cs;
    Bounds tile;
    // By default a tile is 48 * 0.2 = 9.6 units wide with a border of 1.2. In a level starting at
    // x = 0, tile 1 therefore covers x from 8.4 to 20.4, which is 12 units or 60 cells.
    // Neighbouring tiles overlap by their borders on purpose.
    tile.min = Vec3(levelBounds_.min.x + tx * tileWorld - border, levelBounds_.min.y,
                    levelBounds_.min.z + ty * tileWorld - border);
    tile.max = Vec3(levelBounds_.min.x + (tx + 1) * tileWorld + border, levelBounds_.max.y,
                    levelBounds_.min.z + (ty + 1) * tileWorld + border);
    rcVcopy(config_.bmin, &tile.min.x);
    rcVcopy(config_.bmax, &tile.max.x);

    collectTriangles(tile);
    if (tileTriangles_.empty()) return true;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context_, *solid, config_.width, config_.height, config_.bmin, config_.bmax,
                                       config_.cs, config_.ch))
      return fail(tx, ty, "could not create the heightfield");
    const float* vertices = &input_.vertices[0].x;
    const int vertexCount = static_cast<int>(input_.vertices.size());
    const int triangleCount = static_cast<int>(tileTriangles_.size() / 3);
    // Marking sets the area of walkable triangles and leaves the others untouched, so the buffer
    // has to be zeroed or areas from the previous tile would show through.
    areas_.assign(static_cast<size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&context_, config_.walkableSlopeAngle, vertices, vertexCount, tileTriangles_.data(),
                            triangleCount, areas_.data());
    if (!rcRasterizeTriangles(&context_, vertices, vertexCount, tileTriangles_.data(), areas_.data(), triangleCount,
                              *solid, config_.walkableClimb))
      return fail(tx, ty, "could not rasterise the ground");
    // This filter can make spans walkable again when they are a climbable step above walkable
    // ground. It runs first so that the two filters after it can still take away ledges and places
    // with too little headroom.
    rcFilterLowHangingWalkableObstacles(&context_, config_.walkableClimb, *solid);
    rcFilterLedgeSpans(&context_, config_.walkableHeight, config_.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context_, config_.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context_, config_.walkableHeight, config_.walkableClimb, *solid, *compact))
      return fail(tx, ty, "could not build the compact heightfield");
    carveStaticObstacles(tile, *compact);
    // Eroding after carving keeps agents a radius away from static boxes as well as from edges.
    if (!rcErodeWalkableArea(&context_, config_.walkableRadius, *compact))
      return fail(tx, ty, "could not erode the walkable area");

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
    // Splits stacked floors into separate layers and leaves the border out, so each layer's grid
    // is tileSize cells wide again.
    if (!layers || !rcBuildHeightfieldLayers(&context_, *compact, config_.borderSize, config_.walkableHeight, *layers))
      return fail(tx, ty, "could not build the height layers");
    return storeLayers(tx, ty, *layers, cache);
  }

private:
  // Returns false so that a caller can log and leave in one statement.
  bool fail(int tx, int ty, const std::string& what) {
    log::error("navigation bake: tile (" + std::to_string(tx) + ", " + std::to_string(ty) + "): " + what);
    return false;
  }

  // Tests bounding boxes only, so a long diagonal triangle may be taken though it misses the tile;
  // rasterising clips it away. The tile passed in includes its border, so a triangle near a seam
  // goes to several tiles. The copied indices still refer to the whole level's vertex array.
  void collectTriangles(const Bounds& tile) {
    tileTriangles_.clear();
    for (size_t i = 0; i + 2 < input_.indices.size(); i += 3) {
      const Vec3& a = input_.vertices[static_cast<size_t>(input_.indices[i])];
      const Vec3& b = input_.vertices[static_cast<size_t>(input_.indices[i + 1])];
      const Vec3& c = input_.vertices[static_cast<size_t>(input_.indices[i + 2])];
      const Bounds triangle{glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
      if (!overlapsXZ(triangle, tile)) continue;
      tileTriangles_.insert(tileTriangles_.end(), input_.indices.begin() + static_cast<long>(i),
                            input_.indices.begin() + static_cast<long>(i + 3));
    }
  }

  // Must run on the compact heightfield before erosion, as the caller does, so that the holes grow
  // by the agent's radius.
  void carveStaticObstacles(const Bounds& tile, rcCompactHeightfield& compact) {
    for (size_t i = 0; i < footprints_.size(); ++i) {
      if (!overlapsXZ(footprintBounds_[i], tile)) continue;
      const NavBox& box = input_.obstacles[i];
      // Ground a step below the box still counts as covered by it.
      const float bottom = box.centre.y - box.halfExtents.y - settings_.maxClimb;
      // Ground is cleared only between bottom and top. A box centred at y = 1 with half height 1
      // and a climb of 0.4 clears from -0.4 to 2, so a floor above the box stays walkable.
      const float top = box.centre.y + box.halfExtents.y;
      rcMarkConvexPolyArea(&context_, footprints_[i].data(), 4, bottom, top, RC_NULL_AREA, compact);
    }
  }

  // Packs each layer into one block of bytes and hands it to the tile cache. The first failure
  // ends the bake, since the false returned here reaches assemble through build.
  bool storeLayers(int tx, int ty, const rcHeightfieldLayerSet& layers, dtTileCache& cache) {
    const int count = std::min(layers.nlayers, kMaxLayersPerTile);
    for (int i = 0; i < count; ++i) {
      const rcHeightfieldLayer& layer = layers.layers[i];
      dtTileCacheLayerHeader header{};
      header.magic = DT_TILECACHE_MAGIC;
      header.version = DT_TILECACHE_VERSION;
      header.tx = tx;
      header.ty = ty;
      // The layer's index within its column. Navmesh tiles built from the layer carry the same
      // number, which is how keepBuiltTiles and addStoredTiles pair the two.
      header.tlayer = i;
      dtVcopy(header.bmin, layer.bmin);
      dtVcopy(header.bmax, layer.bmax);
      // These narrowing casts keep their values because the grid is tileSize cells wide, at most
      // 255, and the cell bounds lie inside it.
      header.width = static_cast<unsigned char>(layer.width);
      header.height = static_cast<unsigned char>(layer.height);
      header.minx = static_cast<unsigned char>(layer.minx);
      header.maxx = static_cast<unsigned char>(layer.maxx);
      header.miny = static_cast<unsigned char>(layer.miny);
      header.maxy = static_cast<unsigned char>(layer.maxy);
      header.hmin = static_cast<unsigned short>(layer.hmin);
      header.hmax = static_cast<unsigned short>(layer.hmax);
      unsigned char* data = nullptr;
      int dataSize = 0;
      if (dtStatusFailed(dtBuildTileCacheLayer(cache.getCompressor(), &header, layer.heights, layer.areas, layer.cons,
                                               &data, &dataSize)))
        return fail(tx, ty, "could not store layer " + std::to_string(i));
      // A copy is needed because the original block passes to the tile cache just below.
      if (built) built->push_back({tx, ty, std::vector<unsigned char>(data, data + dataSize)});
      // On success the tile cache owns the block and frees it. On failure ownership stays here,
      // hence the dtFree. The cache's capacity is shared by the whole level, so one column may
      // hold more than kExpectedLayersPerTile while others hold fewer.
      if (dtStatusFailed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
        dtFree(data);
        return fail(tx, ty, "tile cache is full at layer " + std::to_string(i));
      }
    }
    return true;
  }

  const NavBakeSettings& settings_;
  const NavBakeInput& input_;
  Bounds levelBounds_;
  // The sizes are fixed by the constructor; bmin and bmax are rewritten for every tile.
  rcConfig config_{};
  // False turns off Recast's logging and timers, so failures are reported through fail instead.
  rcContext context_{false};
  std::vector<std::array<float, 12>> footprints_;
  std::vector<Bounds> footprintBounds_;
  // This buffer and the next are members so that their memory is reused from tile to tile; their
  // contents are valid for the current tile only.
  std::vector<int> tileTriangles_;
  std::vector<unsigned char> areas_;
};

// The smallest number of bits that can number count things: 196 gives 8, since 128 is too few and
// 256 is enough, and 1 gives 0.
int bitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

}  // namespace

// keptTileProblem expects the plain copy made here, as it computes a layer's exact size from its
// cell count. Real compression would need a change there as well.
dtStatus PassThroughCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                         int maxCompressedSize, int* compressedSize) {
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

// The size is checked before copying, so a block larger than the caller's buffer is an error and
// nothing is written.
dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                           int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

// Runs for each navmesh tile the tile cache builds, both in the bake and when run-time obstacles
// change. A polygon left at flag 0 is passed over by a filter that includes kNavWalkFlag.
void WalkFlagMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] != RC_NULL_AREA ? kNavWalkFlag : 0;
}

namespace {

// The tiles are added with flags that make Detour free them, so the bytes must come from dtAlloc
// and not from the vector. Returns null when the allocation fails; after that the caller owns the
// block until an addTile succeeds.
unsigned char* copyForDetour(const std::vector<unsigned char>& bytes) {
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  if (data) std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

// Layers kept from an earlier bake, handed to the tile cache in the order they were made, and
// their navmesh tiles to the navmesh in the order the tile cache would build them.
bool addStoredTiles(int tx, int tz, const std::vector<NavTileLayer>& stored, std::size_t& next, dtTileCache& cache,
                    dtNavMesh& mesh, const NavTileLimits& limits) {
  // next is shared by the calls for all columns and moves forward through stored. From first up to
  // next lie the layers of this column, found without a search because they were kept in the order
  // assemble visits tiles. An entry out of that order stops next, and assemble's final check then
  // refuses the bake.
  const std::size_t first = next;
  for (; next < stored.size() && stored[next].tx == tx && stored[next].tz == tz; ++next) {
    // Must come before the bytes reach Detour, and before the header casts below, which read
    // straight from the start of the data.
    if (const std::string problem = keptTileProblem(stored[next], limits); !problem.empty()) {
      log::warning("navigation: a kept tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                   ") is damaged: " + problem);
      return false;
    }
    unsigned char* data = copyForDetour(stored[next].data);
    if (!data) return false;
    if (dtStatusFailed(
            cache.addTile(data, static_cast<int>(stored[next].data.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  dtCompressedTileRef tiles[kMaxLayersPerTile];
  const int count = cache.getTilesAt(tx, tz, tiles, kMaxLayersPerTile);
  for (int i = 0; i < count; ++i) {
    // The tile cache need not return layers in stored order, so each one is matched to its kept
    // entry by layer index, within this column's range.
    const int layer = cache.getTileByRef(tiles[i])->header->tlayer;
    const auto kept =
        std::find_if(stored.begin() + static_cast<long>(first), stored.begin() + static_cast<long>(next),
                     [&](const NavTileLayer& l) {
                       return reinterpret_cast<const dtTileCacheLayerHeader*>(l.data.data())->tlayer == layer;
                     });
    // An empty mesh means the layer gave no polygon, so there is no navmesh tile to add.
    if (kept->mesh.empty()) continue;
    unsigned char* data = copyForDetour(kept->mesh);
    if (!data) return false;
    if (dtStatusFailed(mesh.addTile(data, static_cast<int>(kept->mesh.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  return true;
}

// What the tile cache built of the layers just made for the tile, kept beside them.
void keepBuiltTiles(int tx, int tz, const dtNavMesh& mesh, std::vector<NavTileLayer>& built) {
  // The layers just made for this column are the last ones in the list, so walking back from the
  // end until another tile appears finds exactly those. It has to be called before the next column
  // is built.
  for (auto layer = built.rbegin(); layer != built.rend() && layer->tx == tx && layer->tz == tz; ++layer) {
    const int index = reinterpret_cast<const dtTileCacheLayerHeader*>(layer->data.data())->tlayer;
    // Where no navmesh tile was built, mesh stays empty, which addStoredTiles reads as nothing to
    // add.
    if (const dtMeshTile* tile = mesh.getTileAt(tx, tz, index); tile && tile->header)
      layer->mesh.assign(tile->data, tile->data + tile->dataSize);
  }
}

// The bake itself; with `stored` its layers replace the voxelising, with `built` the layers made are kept.
std::unique_ptr<NavMeshBake> assemble(const NavBakeSettings& settings, const NavBakeInput& input,
                                      const std::vector<NavTileLayer>* stored, std::vector<NavTileLayer>* built) {
  Bounds level = boundsOf(&input.vertices[0].x, static_cast<int>(input.vertices.size()));
  // Adds headroom over the highest ground; completely flat ground would otherwise give bounds of
  // no height.
  level.max.y += settings.agentHeight;
  // Counted in doubles first: a tiny cell over a wide ground makes more cells than an int holds.
  const double tileWorld = static_cast<double>(settings.tileSize) * settings.cellSize;
  const double tilesAcross = std::ceil((static_cast<double>(level.max.x) - level.min.x) / tileWorld);
  const double tilesDeep = std::ceil((static_cast<double>(level.max.z) - level.min.z) / tileWorld);
  constexpr double kMostTiles = 1 << 12;
  // Written as a negated comparison so that a NaN from odd vertices is refused as well. Passing it
  // also keeps the integer arithmetic below within range.
  if (!(tilesAcross * tilesDeep <= kMostTiles)) {
    log::error("navigation bake: " + std::to_string(tilesAcross) + " x " + std::to_string(tilesDeep) +
               " tiles are too many; raise tileSize or cellSize");
    return nullptr;
  }
  int gridWidth = 0;
  int gridHeight = 0;
  rcCalcGridSize(&level.min.x, &level.max.x, settings.cellSize, &gridWidth, &gridHeight);
  // Rounds up, so a partly covered tile at the far edge is kept. A level 60 units wide has 300
  // cells at 0.2, and (300 + 47) / 48 gives 7 tiles.
  const int tilesX = (gridWidth + settings.tileSize - 1) / settings.tileSize;
  const int tilesZ = (gridHeight + settings.tileSize - 1) / settings.tileSize;
  const int maxTiles = tilesX * tilesZ * kExpectedLayersPerTile;
  // Poly refs are 32 bits; at least 10 of them stay for the salt that invalidates refs of rebuilt tiles.
  const int tileBits = std::min(bitsFor(maxTiles), 14);
  // For 7 x 7 tiles maxTiles is 196, which takes 8 bits and leaves 14 for polygons, or 16384 in
  // each tile. The two shares always add up to 22, leaving 10 of the 32 bits for the salt.
  const int polyBits = 22 - tileBits;
  // 2048 columns make 8192 layers, need 13 bits and pass; one column more needs 14 and is refused.
  if (tileBits >= 14) {
    log::error("navigation bake: " + std::to_string(tilesX) + " x " + std::to_string(tilesZ) +
               " tiles are too many; raise tileSize or cellSize");
    return nullptr;
  }

  auto bake = std::make_unique<NavMeshBake>();
  dtTileCacheParams cacheParams{};
  // The tile cache, the navmesh and TileLayerBuilder must all start from this same corner, or tile
  // (tx, tz) would mean a different place in each.
  rcVcopy(cacheParams.orig, &level.min.x);
  cacheParams.cs = settings.cellSize;
  cacheParams.ch = settings.cellHeight;
  cacheParams.width = settings.tileSize;
  cacheParams.height = settings.tileSize;
  // These three are in world units, unlike the cell counts in TileLayerBuilder's config.
  cacheParams.walkableHeight = settings.agentHeight;
  cacheParams.walkableRadius = settings.agentRadius;
  cacheParams.walkableClimb = settings.maxClimb;
  cacheParams.maxSimplificationError = settings.edgeMaxError;
  cacheParams.maxTiles = maxTiles;
  cacheParams.maxObstacles = settings.maxObstacles;
  bake->tileCache.reset(dtAllocTileCache());
  if (!bake->tileCache ||
      dtStatusFailed(bake->tileCache->init(&cacheParams, &bake->allocator, &bake->compressor, &bake->meshProcess))) {
    log::error("navigation bake: could not initialise the tile cache");
    return nullptr;
  }

  dtNavMeshParams meshParams{};
  rcVcopy(meshParams.orig, &level.min.x);
  meshParams.tileWidth = static_cast<float>(settings.tileSize) * settings.cellSize;
  meshParams.tileHeight = meshParams.tileWidth;
  meshParams.maxTiles = 1 << tileBits;
  meshParams.maxPolys = 1 << polyBits;
  bake->navMesh.reset(dtAllocNavMesh());
  if (!bake->navMesh || dtStatusFailed(bake->navMesh->init(&meshParams))) {
    log::error("navigation bake: could not initialise the navmesh");
    return nullptr;
  }

  // Kept tiles are held to the sizes of this very bake, so a polygon count that would overflow the
  // poly bits is refused.
  const NavTileLimits limits{settings.tileSize, 1 << polyBits, kMaxLayersPerTile};
  TileLayerBuilder builder(settings, input, level);
  builder.built = built;
  std::size_t next = 0;
  // The order of these loops is also the order of the layers in built, and so of the kept ones.
  // Changing it would make addStoredTiles refuse bakes kept earlier.
  for (int tz = 0; tz < tilesZ; ++tz) {
    for (int tx = 0; tx < tilesX; ++tx) {
      if (stored) {
        if (!addStoredTiles(tx, tz, *stored, next, *bake->tileCache, *bake->navMesh, limits)) return nullptr;
        continue;
      }
      // The layers must be in the tile cache before it is asked to build navmesh tiles from them.
      if (!builder.build(tx, tz, *bake->tileCache)) return nullptr;
      if (dtStatusFailed(bake->tileCache->buildNavMeshTilesAt(tx, tz, bake->navMesh.get()))) {
        log::error("navigation bake: could not build navmesh tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                   ")");
        return nullptr;
      }
      if (built) keepBuiltTiles(tx, tz, *bake->navMesh, *built);
    }
  }
  if (stored && next != stored->size()) return nullptr;  // layers for tiles this level does not have
  return bake;
}

}  // namespace

// Validation comes first because assemble reads the vertices without checking them again.
std::unique_ptr<NavMeshBake> bakeNavMesh(const NavBakeSettings& settings, const NavBakeInput& input,
                                         const NavBakeCache* cache) {
  if (!validate(settings, input)) return nullptr;
  if (!cache) return assemble(settings, input, nullptr, nullptr);
  const std::uint64_t key = navBakeKey(settings, input);
  std::vector<NavTileLayer> layers;
  if (cache->load(key, layers)) {
    // Kept layers that do not fit cost only time: the half-filled bake is dropped and the level is
    // voxelised as if nothing had been kept.
    if (auto fromCache = assemble(settings, input, &layers, nullptr)) return fromCache;
    log::warning("navigation: the baked navmesh " + cache->pathFor(key) + " does not fit its level; baking anew");
  }
  // The list may still hold the refused layers, and the new ones would be appended after them.
  layers.clear();
  auto baked = assemble(settings, input, nullptr, &layers);
  // A failed bake is not stored, since its list of layers stops at the tile that failed.
  if (baked) cache->store(key, layers);
  return baked;
}

}  // namespace sw
