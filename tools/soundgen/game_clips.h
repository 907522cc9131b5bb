#pragma once
#include <string>
#include <vector>

#include "synth.h"

namespace sw::soundgen {

struct Clip {
  std::string fileName;
  Samples samples;
};

// The game's six sound effects, each well under a second.
std::vector<Clip> makeGameClips();

}  // namespace sw::soundgen
