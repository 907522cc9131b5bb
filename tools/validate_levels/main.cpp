// validate_levels [ASSET_ROOT]: checks the level configuration of every shipped world scene and
// prints one line per problem; exit code 1 when there is any.
#include <cstdio>
#include <exception>

#include "source_assets.h"
#include "tools/validate_levels/shipped_worlds.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: validate_levels [ASSET_ROOT]\n");
    return 2;
  }
  const std::string root = argc == 2 ? argv[1] : SW_ASSET_DIR;
  try {
    const std::vector<std::string> problems = sw::levels::checkShippedWorlds(root);
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (problems.empty()) std::printf("every world scene under %s is consistent\n", root.c_str());
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "validate_levels: %s\n", e.what());
    return 1;
  }
}
