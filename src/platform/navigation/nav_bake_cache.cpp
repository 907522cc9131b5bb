/*
 * Turns a bake's input into a 64-bit key and keeps that bake's tile layers in a file named after
 * it. Loading and storing mirror each other: a magic, format, key and layer count, then the layers
 * one after another, then a checksum over all bytes before it. The same key goes into the file
 * name and the header, so a caller computes it once and passes it to both. Values are written in
 * the machine's own byte order.
 */
#include "platform/navigation/nav_bake_cache.h"

#include <DetourTileCacheBuilder.h>
#include <xxhash.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/whole_file.h"

namespace sw {
namespace {

constexpr std::array<char, 8> kMagic{'S', 'W', 'N', 'A', 'V', 'C', 'C', 'H'};
// Raised whenever the bake would voxelise the same input differently.
constexpr std::uint32_t kFormat = 2;
// A layer is a small grid with a header; anything larger is damage.
constexpr std::uint32_t kMaxLayerBytes = 1u << 22;

// FNV-1a over bytes: small, stable across runs and machines of one byte order.
class Hash {
public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  // Hashes the object's raw bytes, so T must have no padding, and equal values with different
  // bits, such as 0.0f and -0.0f, hash differently.
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  std::uint64_t value() const { return value_; }

private:
  std::uint64_t value_ = 14695981039346656037ull;
};

// Cursor over a view of the file's bytes, which must outlive it. at_ never passes the end, so the
// subtraction in the size checks cannot wrap.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Copies with memcpy because fields are packed without alignment: the key starts at offset 12. A
  // failed read changes neither v nor the position.
  template <class T>
  bool read(T& v) {
    if (bytes_.size() - at_ < sizeof v) return false;
    std::memcpy(&v, bytes_.data() + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  bool read(std::vector<unsigned char>& out, std::size_t size) {
    if (bytes_.size() - at_ < size) return false;
    out.assign(bytes_.begin() + static_cast<long>(at_), bytes_.begin() + static_cast<long>(at_ + size));
    at_ += size;
    return true;
  }
  std::size_t at() const { return at_; }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Counterpart of Reader::read: appends the raw bytes, so T must be trivially copyable and have the
// same width on both sides.
template <class T>
void put(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// A bake file is a megabyte: a byte at a time, its check took longer than building its tiles.
std::uint64_t checksum(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

}  // namespace

std::uint64_t navBakeKey(const NavBakeSettings& s, const NavBakeInput& input) {
  Hash h;
  h.add(kFormat);
  h.add(DT_TILECACHE_VERSION);
  // Field by field: padding bytes are not part of the input.
  for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.maxClimb, s.maxSlope, s.regionMinSize,
                  s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError})
    h.add(v);
  for (int v : {s.tileSize, s.maxObstacles, s.maxAgents}) h.add(v);
  // Each list's length goes in before its elements; otherwise bytes moved from the end of one list
  // to the start of the next would give the same key.
  h.add(input.vertices.size());
  for (const Vec3& v : input.vertices) h.add(v);
  h.add(input.indices.size());
  h.bytes(input.indices.data(), input.indices.size() * sizeof(int));
  h.add(input.obstacles.size());
  for (const NavBox& box : input.obstacles) {
    h.add(box.centre);
    h.add(box.halfExtents);
    h.add(box.yawDegrees);
  }
  return h.value();
}

std::string NavBakeCache::pathFor(std::uint64_t key) const {
  char name[32];
  // Zero-padded to 16 digits, the name takes 28 characters and a terminator, which fits the 32.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return (std::filesystem::path(folder_) / name).string();
}

bool NavBakeCache::load(std::uint64_t key, std::vector<NavTileLayer>& layers) const {
  layers.clear();
  const std::string path = pathFor(key);
  std::string bytes;
  // A file that cannot be read is the normal first start, so it returns without a warning.
  if (!readFileWhole(path, bytes)) return false;
  const auto refuse = [&](const char* why) {
    log::warning("navigation: ignoring the baked navmesh " + path + " (" + why + "); baking anew");
    layers.clear();
    return false;
  };
  // The length test comes first: it keeps memcmp inside the buffer and the checksum offset below
  // from wrapping.
  if (bytes.size() < kMagic.size() + sizeof(std::uint64_t) ||
      std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return refuse("not a navmesh cache file");
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
  if (sum != checksum(bytes.data(), bytes.size() - sizeof sum)) return refuse("damaged");
  Reader r(bytes);
  std::array<char, 8> magic{};
  std::uint32_t format = 0, count = 0;
  std::uint64_t storedKey = 0;
  if (!r.read(magic) || !r.read(format) || !r.read(storedKey) || !r.read(count)) return refuse("cut short");
  // The name already holds the key, but a renamed or copied file would not match its stored one.
  if (format != kFormat || storedKey != key) return refuse("made for other input");
  for (std::uint32_t i = 0; i < count; ++i) {
    NavTileLayer layer;
    std::uint32_t size = 0;
    std::uint32_t meshSize = 0;
    // Each size is checked against the limit before its bytes are copied. An overstated count
    // simply runs out of bytes and ends here.
    if (!r.read(layer.tx) || !r.read(layer.tz) || !r.read(size) || size > kMaxLayerBytes || !r.read(layer.data, size) ||
        !r.read(meshSize) || meshSize > kMaxLayerBytes || !r.read(layer.mesh, meshSize))
      return refuse("cut short");
    // The layer data must at least hold its header; the mesh may be empty.
    if (layer.data.size() < sizeof(dtTileCacheLayerHeader)) return refuse("damaged");
    layers.push_back(std::move(layer));
  }
  // The reader also spans the checksum, so after the last layer exactly those 8 bytes must remain.
  if (r.at() != bytes.size() - sizeof sum) return refuse("damaged");
  return true;
}

// Field order and widths must match load; raise kFormat when they change. With no layers the file
// is 24 bytes plus the checksum, 32 in all.
void NavBakeCache::store(std::uint64_t key, const std::vector<NavTileLayer>& layers) const {
  std::vector<unsigned char> bytes(kMagic.begin(), kMagic.end());
  put(bytes, kFormat);
  put(bytes, key);
  put(bytes, static_cast<std::uint32_t>(layers.size()));
  for (const NavTileLayer& layer : layers) {
    put(bytes, layer.tx);
    put(bytes, layer.tz);
    put(bytes, static_cast<std::uint32_t>(layer.data.size()));
    bytes.insert(bytes.end(), layer.data.begin(), layer.data.end());
    put(bytes, static_cast<std::uint32_t>(layer.mesh.size()));
    bytes.insert(bytes.end(), layer.mesh.begin(), layer.mesh.end());
  }
  // The sum is computed before put appends it, so it does not cover itself.
  put(bytes, checksum(bytes.data(), bytes.size()));

  const std::string path = pathFor(key);
  if (!writeFileWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    log::debug("navigation: cannot keep the baked navmesh as " + path + "; the next start bakes again");
}

}  // namespace sw
