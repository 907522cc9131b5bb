#include "platform/storage/user_folder.h"

#include <SDL.h>

#include <filesystem>

#include "platform/core/log.h"

namespace sw {

namespace {

std::string prefPath(const char* organisation, const char* application) {
  char* folder = SDL_GetPrefPath(organisation, application);
  std::string result = folder ? folder : "";
  SDL_free(folder);
  return result;
}

// The store with its journal files, the log and the analytics travel together.
void moveEarlierFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  if (from == to || !std::filesystem::exists(from / "prefs.sqlite", error) ||
      std::filesystem::exists(to / "prefs.sqlite", error))
    return;
  for (const char* name :
       {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "stonewright.log", "analytics.jsonl"}) {
    if (!std::filesystem::exists(from / name, error)) continue;
    std::filesystem::rename(from / name, to / name, error);
    if (error) log::warning("cannot move " + (from / name).string() + " to " + to.string() + ": " + error.message());
  }
  log::info("saved progress moved from " + from.string() + " to " + to.string());
}

}  // namespace

std::string userDataFolder() {
  const std::string folder = prefPath("", "stonewright");
  if (folder.empty()) return folder;
  // The same base folder held the earlier one (asking SDL for it would create it).
  const std::filesystem::path here = std::filesystem::path(folder).parent_path();
  moveEarlierFiles(here.parent_path() / "Stonewright" / "Stonewright", here);
  return folder;
}

}  // namespace sw
