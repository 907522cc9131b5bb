// Arbitrary bytes as the scene list: refused with a data error naming the file, or a list of
// plain scene names, each once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/data/scene_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  try {
    names = sw::parseSceneList(text);
  } catch (const sw::DataError& e) {
    if (std::string(e.what()).rfind(std::string(sw::kSceneListFile) + ": ", 0) != 0) {
      std::fprintf(stderr, "a refusal that names no file: %s\n", e.what());
      std::abort();
    }
    return 0;
  }
  const std::set<std::string> distinct(names.begin(), names.end());
  const bool plain = std::all_of(names.begin(), names.end(), [](const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
  });
  if (names.empty() || distinct.size() != names.size() || !plain) {
    std::fprintf(stderr, "an unusable scene list was accepted\n");
    std::abort();
  }
  return 0;
}
