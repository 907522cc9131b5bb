// A kept navigation bake as anything beside the store could leave it: the bytes after the file's
// name of its input, with the checksum made good, so that the reader's own checks are explored
// and not only the checksum. A small level must then bake (from the file or anew), carve an
// obstacle and answer a path query without fault.
#include <DetourNavMeshQuery.h>
#include <unistd.h>
#include <xxhash.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_bake_cache.h"

namespace {

struct Level {
  sw::NavBakeSettings settings;
  sw::NavBakeInput input;
  std::string folder;
  std::string file;
  std::string head;  // the file's magic, format and key, as the game writes them
  sw::NavBakeCache* cache = nullptr;
};
Level* level = nullptr;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Small tiles over a small ground keep a sound file within a few kilobytes.
void setUp() {
  level = new Level;
  level->settings.cellSize = 0.5f;
  level->settings.tileSize = 16;
  level->input.vertices = {{-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6}};
  level->input.indices = {0, 1, 2, 0, 2, 3};
  level->input.obstacles = {{sw::Vec3(1, 1, 1), sw::Vec3(1, 1, 0.5f), 30.0f}};
  level->folder = (std::filesystem::temp_directory_path() / ("sw_fuzz_nav_bake_" + std::to_string(getpid()))).string();
  level->cache = new sw::NavBakeCache(level->folder);
  const std::uint64_t key = sw::navBakeKey(level->settings, level->input);
  level->file = level->cache->pathFor(key);
  if (!sw::bakeNavMesh(level->settings, level->input, level->cache)) finding("the level does not bake");
  std::ifstream in(level->file, std::ios::binary);
  level->head.resize(8 + 4 + 8);
  if (!in.read(level->head.data(), static_cast<std::streamsize>(level->head.size())))
    finding("no kept file to take the head of");
  sw::log::setLevel(sw::log::Level::Error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!level) setUp();
  std::string bytes = level->head + std::string(reinterpret_cast<const char*>(data), size);
  const std::uint64_t sum = XXH3_64bits(bytes.data(), bytes.size());
  bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  std::ofstream(level->file, std::ios::binary | std::ios::trunc) << bytes;

  const auto bake = sw::bakeNavMesh(level->settings, level->input, level->cache);
  if (!bake) finding("a sound level did not bake");
  const float centre[3] = {-2.0f, 0.5f, -2.0f}, half[3] = {1.0f, 1.0f, 1.0f};
  if (dtStatusFailed(bake->tileCache->addBoxObstacle(centre, half, 0.0f, nullptr))) finding("no obstacle");
  for (bool done = false; !done;)
    if (dtStatusFailed(bake->tileCache->update(0.0f, bake->navMesh.get(), &done))) break;
  dtNavMeshQuery query;
  if (dtStatusFailed(query.init(bake->navMesh.get(), 256))) finding("no query");
  const dtQueryFilter filter;
  const float from[3] = {-5, 0, -5}, to[3] = {5, 0, 5}, extents[3] = {2, 2, 2};
  dtPolyRef start = 0, end = 0;
  float nearest[3];
  query.findNearestPoly(from, extents, &filter, &start, nearest);
  query.findNearestPoly(to, extents, &filter, &end, nearest);
  dtPolyRef path[64];
  int count = 0;
  if (start && end) query.findPath(start, end, from, to, &filter, path, &count, 64);
  return 0;
}
