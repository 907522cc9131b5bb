#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/app.h"
#include "app/browser_page.h"
#include "source_assets.h"

namespace {

// In the browser the page learns when a run is over: there is no process to exit.
int over(int code) {
#ifdef __EMSCRIPTEN__
  sw_page_game_ended(code);
#endif
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
#ifdef __EMSCRIPTEN__
  // A page has no command line: its address carries the options.
  auto fromAddress = sw::app::argumentsFromQuery(emscripten_run_script_string("location.search"), error);
  if (!fromAddress) {
    std::fprintf(stderr, "stonewright: %s\n", error.c_str());
    return over(2);
  }
  args = *fromAddress;
#endif
  auto options = sw::app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "stonewright: %s\n", error.c_str());
    return over(2);
  }
  if (options->version) {
    std::puts("stonewright " SW_VERSION);
    return over(0);
  }
  if (options->help) {
    std::fputs(sw::app::helpText().c_str(), stdout);
    return over(0);
  }
  return sw::app::run(*options);
}
