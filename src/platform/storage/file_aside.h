#pragma once
#include <string>

namespace sw {

struct AsideResult {
  bool moved = false;
  std::string asidePath;  // where the file went, when moved
  std::string error;      // why it could not be moved, otherwise
};

// Renames `path` to `<path>.damaged-<UTC time>[-n]`, a name that did not exist before, so nothing is
// overwritten and the bytes are kept for later inspection. SQLite side files (-wal, -shm, -journal)
// belong to the damaged file and follow it, so they are never replayed into a fresh file.
AsideResult moveFileAside(const std::string& path);

}  // namespace sw
