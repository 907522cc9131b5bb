#pragma once
#include "app/options.h"

namespace sw::app {

// Runs the game (or its headless runner) with the given options; returns the exit code.
int run(const Options& options);

}  // namespace sw::app
