#include "platform/core/whole_file.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace sw {

bool writeFileWhole(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  const std::string temporary = path + ".part-" + std::to_string(std::random_device{}());
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
