/*
 * Turns asset paths into files below the root folder, reads their text and stamps, and loads typed
 * assets through the loader registered for each type. Both readers pass through filePath, which
 * throws on a malformed path before the disk is touched. A loader receives the registry itself, so
 * an asset can load others, and those nested calls share the cache and the set of loads in
 * progress.
 */
#include "platform/data/asset_registry.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/core/whole_file.h"

namespace sw {

AssetRegistry::AssetRegistry(std::string root) : root_(std::move(root)) {}

std::string AssetRegistry::filePath(const std::string& assetPath) const {
  if (assetPath.empty()) throw DataError("empty asset path");
  // A NUL would end the file name early and open a file other than the one named.
  if (std::any_of(assetPath.begin(), assetPath.end(), [](unsigned char ch) { return ch < 0x20; }))
    throw DataError("asset path must not contain control characters");
  if (assetPath.front() == '/' || assetPath.find('\\') != std::string::npos)
    throw DataError("asset path must be relative to the assets folder: " + assetPath);
  std::size_t start = 0;
  // The bound includes the size itself so that a trailing slash is caught: for "a/" the second
  // round starts at 2, finds an empty step and throws. "a//b" fails the same way in its middle.
  while (start <= assetPath.size()) {
    std::size_t slash = assetPath.find('/', start);
    std::string part = assetPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == ".." || part == "." || part.empty())
      throw DataError("asset path must not contain empty, '.' or '..' steps: " + assetPath);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return root_ + "/" + assetPath;
}

std::string AssetRegistry::readText(const std::string& assetPath) const {
  const std::string file = filePath(assetPath);
  // Read whole at its size: a stream copy of a building's text took longer than its hashing.
  std::string text;
  if (!readFileWhole(file, text)) throw DataError(assetPath + ": cannot open " + file);
  return text;
}

// File system failures and folders give none, but a malformed path still throws from filePath.
std::optional<FileStamp> AssetRegistry::stamp(const std::string& assetPath) const {
  using Clock = std::filesystem::file_time_type::clock;
  std::error_code error;
  std::string file = filePath(assetPath);
  const std::filesystem::directory_entry entry(file, error);
  if (error || !entry.is_regular_file(error)) return std::nullopt;
  const std::uintmax_t size = entry.file_size(error);
  if (error) return std::nullopt;
  const std::filesystem::file_time_type written = entry.last_write_time(error);
  if (error) return std::nullopt;
  const auto ns = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); };
  // The age is taken against the file system's own clock, the one the write time is measured on;
  // it is negative for a file dated ahead of it.
  return FileStamp{std::move(file), size, ns(written.time_since_epoch()), ns(Clock::now() - written)};
}

std::shared_ptr<void> AssetRegistry::load(std::type_index type, const std::string& path) {
  // The type is part of the key, so one path loaded as two types makes two entries.
  std::string key = std::string(type.name()) + "|" + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) throw DataError(path + ": no loader for this kind of asset");
  // When A loads B and B loads A again, A's key is still in the set, and this ends what would
  // otherwise recurse without limit.
  if (loading_.count(key)) throw DataError(path + ": the asset refers to itself");
  loading_.insert(key);
  std::shared_ptr<void> asset;
  try {
    asset = loader->second(*this, path);
  } catch (...) {
    // Without this a failed load would leave its key behind, and the next attempt would be
    // reported as a self-reference. Nothing is cached on failure, so a later call runs the loader
    // again.
    loading_.erase(key);
    throw;
  }
  loading_.erase(key);
  cache_[key] = asset;
  return asset;
}

}  // namespace sw
