/*
 * Reads and writes whole files, reporting failure through the return value and cleaning up what a
 * failed attempt left.
 */
#include "platform/core/whole_file.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace sw {

bool readFileWhole(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so the position is the size. An empty file gives 0 and still
  // counts as read.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  // A file that shrank since it was measured falls short here and comes back as false with no
  // bytes.
  if (in.read(bytes.data(), size)) return true;
  bytes.clear();
  return false;
}

bool writeFileWhole(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  const std::string temporary = path + ".part-" + std::to_string(std::random_device{}());
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the check must follow it to notice a full disk.
    // A failed open or folder creation shows up there too.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace sw
