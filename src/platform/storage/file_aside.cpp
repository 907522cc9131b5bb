#include "platform/storage/file_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace sw {
namespace {

// RENAME_NOREPLACE makes "does the name exist" and "take the name" one step, so a file appearing
// meanwhile is never overwritten.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The page's file system belongs to its tab alone: nothing takes the name between look and rename.
  if (access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
#else
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  return stamp;
}

// A rename is only durable once the folder holding both names is synced.
void syncFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
  const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

AsideResult moveFileAside(const std::string& path) {
  const std::string base = path + ".damaged-" + utcStamp();
  AsideResult result;
  for (int n = 0; !result.moved; ++n) {
    const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    if (renameNoReplace(path, candidate) == 0) {
      result.moved = true;
      result.asidePath = candidate;
    } else if (errno != EEXIST) {
      result.error = "cannot rename " + path + " to " + candidate + ": " + std::strerror(errno);
      return result;
    }
  }
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    const std::string sidePath = path + side;
    if (std::filesystem::exists(sidePath)) renameNoReplace(sidePath, result.asidePath + side);
  }
  syncFolderOf(path);
  return result;
}

}  // namespace sw
