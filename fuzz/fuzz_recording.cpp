// Arbitrary bytes as an input recording file: refused with runtime_error, or replayed to the end
// with every axis inside [-1, 1].
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/input/axis_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/sw_fuzz_recording_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  try {
    sw::AxisReplay replay = sw::AxisReplay::load(path);
    while (!replay.finished()) {
      const sw::Vec2 axes = replay.next();
      if (!(std::abs(axes.x) <= 1.0f && std::abs(axes.y) <= 1.0f)) std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
