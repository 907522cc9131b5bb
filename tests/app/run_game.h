#pragma once
#include <cstdio>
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

inline std::string tempPath(const std::string& name) {
  return testing::TempDir() + "/" + std::to_string(::getpid()) + "-" + name;
}
