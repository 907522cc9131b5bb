/*
 * Parses the command line, answers a version or help request and exits with 0, exits with 2 on a
 * bad option, and otherwise returns the game run's result.
 */
#include <cstdio>

#include "app/app.h"
#include "source_assets.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = sw::app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "stonewright: %s\n", error.c_str());
    return 2;
  }
  if (options->version) {
    std::puts("stonewright " SW_VERSION);
    return 0;
  }
  if (options->help) {
    std::fputs(sw::app::helpText().c_str(), stdout);
    return 0;
  }
  return sw::app::run(*options);
}
