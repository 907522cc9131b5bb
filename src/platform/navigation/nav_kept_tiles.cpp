/*
 * Checks the bytes of a kept layer and its navmesh tile before Detour is given them, and returns a
 * description of the first problem or an empty string. layerProblem goes first and passes on the
 * layer index that meshProblem compares with the navmesh tile's header. Each check relies on the
 * earlier ones: sizes are proved before contents are read, and counts before they are used as
 * offsets.
 */
#include "platform/navigation/nav_kept_tiles.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace sw {
namespace {

// Copies, not casts: the bytes come from a file and their alignment is nobody's promise.
template <class T>
T at(const std::vector<unsigned char>& bytes, std::size_t offset, std::size_t index = 0) {
  // The caller must already have shown that the element lies inside the bytes; nothing here checks
  // it.
  T value;
  std::memcpy(&value, bytes.data() + offset + index * sizeof(T), sizeof(T));
  return value;
}

bool finite(const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Sets tlayer only when the layer passes, so it has no meaning after a problem is returned.
std::string layerProblem(const NavTileLayer& layer, const NavTileLimits& limits, int& tlayer) {
  const std::vector<unsigned char>& data = layer.data;
  if (data.size() < sizeof(dtTileCacheLayerHeader)) return "a layer is shorter than its header";
  const auto h = at<dtTileCacheLayerHeader>(data, 0);
  if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) return "a layer is of another format";
  if (h.tx != layer.tx || h.ty != layer.tz) return "a layer names another tile";
  if (h.tlayer < 0 || h.tlayer >= limits.maxLayers) return "a layer's index is out of range";
  if (h.width != limits.tileSize || h.height != limits.tileSize) return "a layer's grid is not the tile's size";
  // The bounds are inclusive, so in a grid 48 cells wide maxx may be 47 at most.
  if (h.minx > h.maxx || h.maxx >= h.width || h.miny > h.maxy || h.maxy >= h.height || h.hmin > h.hmax)
    return "a layer's bounds lie outside its grid";
  if (!finite(h.bmin, 3) || !finite(h.bmax, 3)) return "a layer's bounds are not finite";
  // A 48 x 48 grid has 2304 cells, so exactly 3 * 2304 = 6912 bytes must follow the header.
  const std::size_t cells = static_cast<std::size_t>(h.width) * h.height;
  const std::size_t header = static_cast<std::size_t>(dtAlign4(sizeof(dtTileCacheLayerHeader)));
  // Stored uncompressed: heights, areas and connections, a byte each per cell.
  if (data.size() != header + 3 * cells) return "a layer's size does not match its grid";
  // A connection off the grid's edge would be followed out of it.
  const unsigned char* cons = data.data() + header + 2 * cells;
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x) {
      // As tested here, bit 1 leads to x - 1, bit 2 to y + 1, bit 4 to x + 1 and bit 8 to y - 1. A
      // value of 5 at x = 0 is refused because its bit 1 points left of the grid.
      const unsigned char c = cons[x + y * h.width];
      if ((x == 0 && (c & 1)) || (y == h.height - 1 && (c & 2)) || (x == h.width - 1 && (c & 4)) || (y == 0 && (c & 8)))
        return "a layer connects a cell past its grid's edge";
    }
  tlayer = h.tlayer;
  return "";
}

std::string meshProblem(const NavTileLayer& layer, const NavTileLimits& limits, int tlayer) {
  const std::vector<unsigned char>& data = layer.mesh;
  // Valid: the layer had no walkable polygon.
  if (data.empty()) return "";
  if (data.size() < sizeof(dtMeshHeader)) return "a navmesh tile is shorter than its header";
  const auto h = at<dtMeshHeader>(data, 0);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "a navmesh tile is of another format";
  if (h.x != layer.tx || h.y != layer.tz || h.layer != tlayer) return "a navmesh tile names another place";
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Bounding the counts before the layout is worked out keeps each size * count product within the
  // int that part casts to.
  for (int count : counts)
    if (count < 0 || count > (1 << 20)) return "a navmesh tile has a count out of range";
  if (h.polyCount < 1 || h.polyCount > limits.maxPolys || h.vertCount < 3)
    return "a navmesh tile's polygons do not fit";
  // The bake makes no off-mesh links, and a detail mesh for every polygon.
  if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount) return "a navmesh tile is not laid out as baked";
  if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0) ||
      !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return "a navmesh tile's measures are not finite";

  // Laid out as Detour reads it: each part after the one before, every part rounded up to 4 bytes.
  const auto part = [](std::size_t size, int count) {
    return static_cast<std::size_t>(dtAlign4(static_cast<int>(size * static_cast<std::size_t>(count))));
  };
  const std::size_t verts = part(sizeof(dtMeshHeader), 1);
  const std::size_t polys = verts + part(sizeof(float) * 3, h.vertCount);
  const std::size_t links = polys + part(sizeof(dtPoly), h.polyCount);
  const std::size_t details = links + part(sizeof(dtLink), h.maxLinkCount);
  const std::size_t detailVerts = details + part(sizeof(dtPolyDetail), h.detailMeshCount);
  const std::size_t detailTris = detailVerts + part(sizeof(float) * 3, h.detailVertCount);
  const std::size_t bvNodes = detailTris + part(4, h.detailTriCount);
  const std::size_t offMesh = bvNodes + part(sizeof(dtBVNode), h.bvNodeCount);
  // Demanding the exact size proves that every part lies inside the data, so the loops below can
  // read by offset as long as they stay under the counts.
  if (data.size() != offMesh + part(sizeof(dtOffMeshConnection), h.offMeshConCount))
    return "a navmesh tile's size does not match its counts";

  for (int i = 0; i < 3 * h.vertCount; ++i)
    if (!std::isfinite(at<float>(data, verts, static_cast<std::size_t>(i))))
      return "a navmesh tile's vertex is not finite";
  for (int i = 0; i < 3 * h.detailVertCount; ++i)
    if (!std::isfinite(at<float>(data, detailVerts, static_cast<std::size_t>(i))))
      return "a navmesh tile's detail vertex is not finite";
  for (int p = 0; p < h.polyCount; ++p) {
    const auto poly = at<dtPoly>(data, polys, static_cast<std::size_t>(p));
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
      return "a navmesh polygon is not one the bake makes";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return "a navmesh polygon names a vertex the tile does not have";
      // Neighbours are numbered from 1, with 0 for none, so a value equal to polyCount is valid: 5
      // polygons allow 0 to 5. Values with DT_EXT_LINK set mark an edge on the tile's border and
      // name no polygon.
      if (!(poly.neis[j] & DT_EXT_LINK) && poly.neis[j] > h.polyCount)
        return "a navmesh polygon names a neighbour the tile does not have";
    }
    const auto detail = at<dtPolyDetail>(data, details, static_cast<std::size_t>(p));
    // The sums are taken in size_t so that, where it is 64 bits wide, a base near the top of 32
    // bits cannot wrap round to a small number.
    if (std::size_t(detail.vertBase) + detail.vertCount > std::size_t(h.detailVertCount) ||
        std::size_t(detail.triBase) + detail.triCount > std::size_t(h.detailTriCount))
      return "a navmesh polygon's detail lies outside the tile's";
    // A detail triangle takes four bytes: three vertex numbers, checked here, and one of flags.
    // Numbers below poly.vertCount mean the polygon's own corners and the rest its detail
    // vertices, so 4 corners with 2 detail vertices allow 0 to 5.
    for (unsigned t = 0; t < detail.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (data[detailTris + 4 * (std::size_t(detail.triBase) + t) + static_cast<std::size_t>(k)] >=
            poly.vertCount + detail.vertCount)
          return "a navmesh polygon's detail names a vertex it does not have";
  }
  for (int n = 0; n < h.bvNodeCount; ++n) {
    // A value of 0 or more is a polygon's index; a negative one tells how many nodes to skip when
    // a branch is missed. Of 9 nodes, node 6 may skip 3, just past the end, but not 4. Widening
    // before the negation keeps the smallest int from overflowing.
    const int i = at<dtBVNode>(data, bvNodes, static_cast<std::size_t>(n)).i;
    if (i >= h.polyCount || (i < 0 && -static_cast<long long>(i) > h.bvNodeCount - n))
      return "a navmesh tile's search tree leads outside it";
  }
  return "";
}

}  // namespace

// meshProblem runs only for a layer that passed, because it needs the index that layerProblem
// fills in.
std::string keptTileProblem(const NavTileLayer& layer, const NavTileLimits& limits) {
  int tlayer = 0;
  if (std::string problem = layerProblem(layer, limits, tlayer); !problem.empty()) return problem;
  return meshProblem(layer, limits, tlayer);
}

}  // namespace sw
