/*
 * Creates a randomly named folder under the system's temporary directory, lets tests write files
 * into it by asset path, and deletes the whole tree on destruction.
 */
#pragma once
// A temporary assets folder for template files, removed with the fixture.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace sw::test {

class AssetFolder {
public:
  AssetFolder() {
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("sw_data_test_" + std::to_string(seed()));
    std::filesystem::create_directories(root_);
  }
  ~AssetFolder() { std::filesystem::remove_all(root_); }
  // With two owners, the first destructor would delete the folder the other still uses.
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  std::string root() const { return root_.string(); }
  void write(const std::string& assetPath, const std::string& text) const {
    std::filesystem::path file = root_ / assetPath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

private:
  std::filesystem::path root_;
};

}  // namespace sw::test
