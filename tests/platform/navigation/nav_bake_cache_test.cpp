// Baked tile layers kept between runs: the same navmesh as a fresh bake, and never a damaged,
// stale or unwritable file standing in the way.
#include "platform/navigation/nav_bake_cache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "nav_test_level.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_bake.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Every tile of the navmesh, byte for byte, with its place.
std::vector<std::vector<unsigned char>> tilesOf(const NavMeshBake& bake) {
  std::vector<std::vector<unsigned char>> tiles;
  const dtNavMesh& mesh = *bake.navMesh;
  // The loop walks the slots of the mesh, used or not; a free slot has no header and is skipped.
  // Tiles are therefore listed in slot order, and two lists are equal only if the tiles also
  // follow each other in the same order.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    // The bytes are copied, so a list taken earlier does not change when an obstacle later
    // rebuilds tiles of the same mesh.
    tiles.emplace_back(tile->data, tile->data + tile->dataSize);
  }
  return tiles;
}

// Gives each test a folder named after it, so tests running side by side do not see each other's
// files. The folder is removed but not created in SetUp, which leaves creating it to the cache.
class NavBakeCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("sw_nav_cache_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // One box turned by 30 degrees and one unturned. The level is const, so a test that needs
  // another one changes a copy and the key of this one stays the same throughout a test.
  const NavBakeInput level = test::flatLevel({{Vec3(3, 1, -4), Vec3(2, 1, 1), 30.0f}, {Vec3(-8, 1, 6), Vec3(1), 0}});
  fs::path folder;
};

TEST_F(NavBakeCacheTest, ASecondBakeComesFromTheFileAndEqualsAFreshOne) {
  const NavBakeCache cache(folder.string());
  // Baked without a cache, this is the reference that both cached bakes are compared with.
  const auto fresh = bakeNavMesh({}, level);
  ASSERT_NE(fresh, nullptr);
  const auto first = bakeNavMesh({}, level, &cache);
  ASSERT_NE(first, nullptr);
  const std::string file = cache.pathFor(navBakeKey({}, level));
  ASSERT_TRUE(fs::exists(file));
  std::vector<NavTileLayer> kept;
  // Loading directly proves that the file is readable under this key; its mere existence would
  // not, since a bake falls back silently to fresh work as far as the resulting tiles show.
  ASSERT_TRUE(cache.load(navBakeKey({}, level), kept));
  EXPECT_FALSE(kept.empty());

  // The file is known to load by now, so this bake has kept layers to start from.
  const auto second = bakeNavMesh({}, level, &cache);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(tilesOf(*first), tilesOf(*fresh));
  EXPECT_EQ(tilesOf(*second), tilesOf(*fresh));
  EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const NavTileLayer& l) { return !l.mesh.empty(); }))
      << "the navmesh tiles are kept with their layers";

  // The tile cache of a kept bake carves an obstacle into the same tiles as a fresh one's.
  for (NavMeshBake* bake : {fresh.get(), second.get()}) {
    // The 0.3 is a turn about the y axis in radians, unlike the degrees of NavBox.
    const float centre[3] = {-2.0f, 0.5f, 3.0f}, half[3] = {1.0f, 1.0f, 2.0f};
    ASSERT_FALSE(dtStatusFailed(bake->tileCache->addBoxObstacle(centre, half, 0.3f, nullptr)));
    // One update call may leave tiles still to rebuild, so it is repeated until Detour reports the
    // mesh up to date. A failed status leaves the test instead of looping on.
    for (bool done = false; !done;)
      ASSERT_FALSE(dtStatusFailed(bake->tileCache->update(0.0f, bake->navMesh.get(), &done)));
  }
  EXPECT_EQ(tilesOf(*second), tilesOf(*fresh));
  // No obstacle was added to the first bake, so it still shows the tiles from before the carving.
  // Without this check, two meshes that both ignored the obstacle would pass as equal.
  EXPECT_NE(tilesOf(*fresh), tilesOf(*first)) << "the obstacle changed no tile";

  // Another input has a key of its own and bakes what it is.
  NavBakeInput moved = level;
  // Moves the first box from x = 3 to x = 8.
  moved.obstacles[0].centre.x += 5;
  EXPECT_NE(navBakeKey({}, moved), navBakeKey({}, level));
  NavBakeSettings wider;
  // The key covers the settings as well as the level; otherwise a bake for a wider agent would
  // pick up tiles carved for a narrower one.
  wider.agentRadius = 0.8f;
  EXPECT_NE(navBakeKey(wider, level), navBakeKey({}, level));
  const auto movedBake = bakeNavMesh({}, moved, &cache);
  ASSERT_NE(movedBake, nullptr);
  // Compared with an uncached bake of the moved level, since the folder also holds the unmoved
  // level's file.
  EXPECT_EQ(tilesOf(*movedBake), tilesOf(*bakeNavMesh({}, moved)));
}

TEST_F(NavBakeCacheTest, ADamagedOrStaleFileIsIgnoredAndWrittenAnew) {
  const NavBakeCache cache(folder.string());
  const auto fresh = bakeNavMesh({}, level);
  ASSERT_NE(fresh, nullptr);
  const std::uint64_t key = navBakeKey({}, level);
  const std::string file = cache.pathFor(key);
  // A sound file of another level, for the stale case.
  NavBakeInput other = level;
  // Dropping the second box is enough to give this level another key, and so a file of its own.
  other.obstacles.pop_back();
  ASSERT_NE(bakeNavMesh({}, other, &cache), nullptr);
  std::string otherBytes;
  {
    std::ifstream in(cache.pathFor(navBakeKey({}, other)), std::ios::binary);
    otherBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  // The changed byte keeps the file's length, so a size check cannot find it. The other level's
  // file is intact in itself and is wrong only for the key it is now stored under.
  const Damage damages[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
      {"one byte changed", [](std::string& b) { b[b.size() / 3] ^= 0x40; }},
      {"not a cache file", [](std::string& b) { b = "{\"json\": true}"; }},
      {"another level's file", [&](std::string& b) { b = otherBytes; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Makes sure there is a good file to damage. The first round writes it here; later rounds find
    // the one the round before wrote anew.
    ASSERT_NE(bakeNavMesh({}, level, &cache), nullptr);
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    damage.apply(bytes);
    {
      // The inner scope closes the stream, so the damaged bytes are complete on disk before the
      // cache reads them.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    std::vector<NavTileLayer> kept;
    log::Capture capture;
    EXPECT_FALSE(cache.load(key, kept));
    // A refused load must leave no half-read layers behind for the caller to use.
    EXPECT_TRUE(kept.empty());
    const auto rebaked = bakeNavMesh({}, level, &cache);
    ASSERT_NE(rebaked, nullptr);
    EXPECT_EQ(tilesOf(*rebaked), tilesOf(*fresh));
    EXPECT_TRUE(capture.contains(file)) << capture.text();
    // The rebake has to replace the bad file, or every later run would pay for a bake again.
    EXPECT_TRUE(cache.load(key, kept)) << "written anew";
  }
}

// A kept file someone rewrote with a checksum of its own: every count, size and index is checked
// against the data before Detour sees it, and any doubt bakes anew.
TEST_F(NavBakeCacheTest, ATamperedFileWithASoundChecksumIsBakedAnew) {
  const NavBakeCache cache(folder.string());
  const auto fresh = bakeNavMesh({}, level);
  ASSERT_NE(fresh, nullptr);
  const std::uint64_t key = navBakeKey({}, level);
  ASSERT_NE(bakeNavMesh({}, level, &cache), nullptr);
  std::vector<NavTileLayer> sound;
  ASSERT_TRUE(cache.load(key, sound));
  // Layers may come without a navmesh tile, so the mesh cases work on the first one that has one.
  const auto firstMesh =
      std::find_if(sound.begin(), sound.end(), [](const NavTileLayer& l) { return !l.mesh.empty(); });
  ASSERT_NE(firstMesh, sound.end());
  // Kept as an index because each case edits its own copy of the layers, where an iterator into
  // the sound ones would not apply.
  const auto meshAt = static_cast<std::size_t>(firstMesh - sound.begin());
  // Both lambdas view the stored bytes in place, so writing through the returned pointer edits the
  // layer itself.
  const auto header = [](NavTileLayer& l) { return reinterpret_cast<dtMeshHeader*>(l.mesh.data()); };
  const auto layerHeader = [](NavTileLayer& l) { return reinterpret_cast<dtTileCacheLayerHeader*>(l.data.data()); };
  // The first polygon, right after the header and the vertices.
  const auto firstPoly = [&](NavTileLayer& l) {
    // The header and the vertex block are each rounded up to a multiple of 4 bytes. With 10
    // vertices of three floats, the polygons start 120 bytes after the header.
    return reinterpret_cast<dtPoly*>(l.mesh.data() + dtAlign4(sizeof(dtMeshHeader)) +
                                     dtAlign4(static_cast<int>(sizeof(float)) * 3 * header(l)->vertCount));
  };
  struct Tamper {
    const char* what;
    std::function<void(std::vector<NavTileLayer>&)> apply;
  };
  // The values are chosen to reach one check each. The neighbour 0x7000 lies below Detour's
  // external link bit 0x8000, so it counts as a polygon of the same tile, and 255 is the largest
  // width the one-byte field can hold.
  const Tamper tampers[] = {
      {"more polygons than the data", [&](auto& t) { header(t[meshAt])->polyCount += 40; }},
      {"a negative vertex count", [&](auto& t) { header(t[meshAt])->vertCount = -5; }},
      {"a vertex index past the vertices", [&](auto& t) { firstPoly(t[meshAt])->verts[1] = 60000; }},
      {"a neighbour past the polygons", [&](auto& t) { firstPoly(t[meshAt])->neis[0] = 0x7000; }},
      {"a navmesh tile of another place", [&](auto& t) { header(t[meshAt])->x += 3; }},
      {"a navmesh tile cut short", [&](auto& t) { t[meshAt].mesh.resize(t[meshAt].mesh.size() - 8); }},
      {"a layer wider than its data", [&](auto& t) { layerHeader(t[0])->width = 255; }},
      {"a layer of another tile", [&](auto& t) { layerHeader(t[0])->tx = 9; }},
      {"a layer cut short", [&](auto& t) { t[0].data.resize(t[0].data.size() - 1); }},
      {"a layer connected past its edge", [&](auto& t) { t[0].data.back() |= 2; }},
  };
  for (const Tamper& tamper : tampers) {
    SCOPED_TRACE(tamper.what);
    std::vector<NavTileLayer> layers = sound;
    tamper.apply(layers);
    // Storing through the cache gives the edited layers the right key and a matching checksum, so
    // only the checks on their contents can refuse them.
    cache.store(key, layers);
    log::Capture capture;
    const auto rebaked = bakeNavMesh({}, level, &cache);
    ASSERT_NE(rebaked, nullptr);
    EXPECT_EQ(tilesOf(*rebaked), tilesOf(*fresh));
    EXPECT_TRUE(capture.contains("baking anew")) << capture.text();
    std::vector<NavTileLayer> kept;
    ASSERT_TRUE(cache.load(key, kept));
    // Comparing whole layers shows that the tampered copy is gone from the file and that baking
    // the same input again yields identical data.
    EXPECT_EQ(kept, sound) << "written anew";
  }
}

TEST_F(NavBakeCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheBake) {
  // A plain file where the folder would be: nothing can be created below it, even as root.
  fs::create_directories(folder);
  std::ofstream(folder / "file") << "x";
  // The folder's path leads through the plain file, so creating it fails and the cache can neither
  // read nor write.
  const NavBakeCache cache((folder / "file" / "navmesh").string());
  const auto baked = bakeNavMesh({}, level, &cache);
  ASSERT_NE(baked, nullptr);
  // The bake must still succeed with the usual tiles, because the cache only saves time.
  EXPECT_EQ(tilesOf(*baked), tilesOf(*bakeNavMesh({}, level)));
  std::vector<NavTileLayer> kept;
  EXPECT_FALSE(cache.load(navBakeKey({}, level), kept));
}

}  // namespace
}  // namespace sw
