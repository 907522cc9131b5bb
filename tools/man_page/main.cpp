// Writes the manual page stonewright.6 from the option table the game's --help lists.
#include <cstdio>
#include <fstream>

#include "app/options.h"
#include "source_assets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: man_page OUTPUT\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << sw::app::manPage(SW_VERSION);
  out.close();
  if (!out) {
    std::fprintf(stderr, "man_page: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
