#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

// Runs the game binary with arguments; returns its exit code and fills the combined output.
inline int runGame(const std::string& arguments, std::string* output = nullptr, const std::string& env = "") {
  std::string command = env + " " + STONEWRIGHT_BIN + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of this test process's own, made afresh and removed when the process ends: a file an
// earlier run left behind (its process may have had the same id) is never read as this run's.
inline const std::string& testFolder() {
  struct Folder {
    std::string path = testing::TempDir() + "/stonewright-test-XXXXXX";
    Folder() {
      if (!mkdtemp(path.data())) throw std::runtime_error("cannot make a test folder under " + testing::TempDir());
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline std::string tempPath(const std::string& name) { return testFolder() + "/" + name; }
