#pragma once
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>

#include "platform/navigation/nav_bake_settings.h"

namespace sw {

// Poly flag every walkable polygon carries; the crowd filter includes only these.
inline constexpr unsigned short kNavWalkFlag = 1;

// Layers are stored uncompressed: levels are small, and memory is cheaper than a compression library.
class PassThroughCompressor final : public dtTileCacheCompressor {
public:
  int maxCompressedSize(int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed, int maxCompressedSize,
                    int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer, int maxBufferSize,
                      int* bufferSize) override;
};

class WalkFlagMeshProcess final : public dtTileCacheMeshProcess {
public:
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct TileCacheDeleter {
  void operator()(dtTileCache* cache) const { dtFreeTileCache(cache); }
};

// The baked navmesh and the tile cache that rebuilds its tiles when run-time obstacles change. Not movable:
// the tile cache keeps pointers to the allocator, compressor and mesh process.
struct NavMeshBake {
  NavMeshBake() = default;
  NavMeshBake(const NavMeshBake&) = delete;
  NavMeshBake& operator=(const NavMeshBake&) = delete;

  dtTileCacheAlloc allocator;
  PassThroughCompressor compressor;
  WalkFlagMeshProcess meshProcess;
  std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh;
  std::unique_ptr<dtTileCache, TileCacheDeleter> tileCache;
};

class NavBakeCache;

// Null (after logging what is wrong) when the settings or the input are unusable. With a cache,
// tile layers baked before for the same settings and input are taken from it, and new ones kept.
std::unique_ptr<NavMeshBake> bakeNavMesh(const NavBakeSettings& settings, const NavBakeInput& input,
                                         const NavBakeCache* cache = nullptr);

}  // namespace sw
