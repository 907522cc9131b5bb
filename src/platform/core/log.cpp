/*
 * Drops lines above the current level and sends the rest to standard error, then to the log file
 * if one is open, then to the newest capture. Level, file, path and capture are globals that the
 * functions here share. The path is remembered because write() checks the size after each line in
 * the file and reopens the same path through openRotated(), the step openFile() uses too.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace sw::log {
namespace {
Level g_level = Level::Info;
std::FILE* g_file = nullptr;
std::string g_path;
// Past this size the log starts afresh and one earlier log is kept beside it, so the pair never
// takes more than twice this.
constexpr std::uintmax_t kRotateAtBytes = 1u << 20;

std::FILE* openRotated(const std::string& path) {
  std::error_code error;
  // For a missing file file_size() returns the largest value and sets the error, so the second
  // test keeps a first run from trying to rename nothing.
  if (std::filesystem::file_size(path, error) > kRotateAtBytes && !error)
    std::filesystem::rename(path, path + ".1", error);
  return std::fopen(path.c_str(), "a");
}
Capture* g_capture = nullptr;

const char* levelName(Level level) {
  switch (level) {
    case Level::Error: return "error";
    case Level::Warning: return "warning";
    case Level::Info: return "info";
    case Level::Debug: return "debug";
  }
  return "?";
}
}  // namespace

void setLevel(Level level) { g_level = level; }
Level level() { return g_level; }

bool openFile(const std::string& path) {
  closeFile();
  g_path = path;
  g_file = openRotated(path);
  return g_file != nullptr;
}

void closeFile() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void write(Level lvl, std::string_view text) {
  // A higher number is less urgent: with the limit at Info (2), Debug (3) is dropped and Warning
  // (1) passes.
  if (static_cast<int>(lvl) > static_cast<int>(g_level)) return;
  std::fprintf(stderr, "[%s] %.*s\n", levelName(lvl), static_cast<int>(text.size()), text.data());
  if (g_file) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(g_file, "%s [%s] %.*s\n", stamp, levelName(lvl), static_cast<int>(text.size()), text.data());
    std::fflush(g_file);
    if (static_cast<std::uintmax_t>(std::ftell(g_file)) > kRotateAtBytes) {
      std::fclose(g_file);
      g_file = openRotated(g_path);
    }
  }
  if (g_capture) {
    g_capture->text_ += levelName(lvl);
    g_capture->text_ += ": ";
    g_capture->text_.append(text);
    g_capture->text_ += '\n';
  }
}

// Captures form a stack: the newest gets the lines and its destructor restores the one before, so
// they must end in reverse order.
Capture::Capture() : previous_(g_capture) { g_capture = this; }
Capture::~Capture() { g_capture = previous_; }

}  // namespace sw::log
