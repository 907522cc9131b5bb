// Arbitrary bytes as an animation clip file: refused with AnimationLoadError, or a clip.
#include <cstdint>
#include <string_view>

#include "platform/animation/clip_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    sw::parseClip(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/Clip.json");
  } catch (const sw::AnimationLoadError&) {
  }
  return 0;
}
