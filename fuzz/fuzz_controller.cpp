// Arbitrary bytes as an animation controller file, its clips all one small clip.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/animation/clip_loader.h"
#include "platform/animation/controller_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto clip = std::make_shared<const sw::Clip>(
      sw::parseClip(R"({"name": "Idle", "length": 1, "loop": true})", "fuzz/Idle.json"));
  try {
    sw::parseController(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/Controller.json",
                        [](const std::string&) { return clip; });
  } catch (const sw::AnimationLoadError&) {
  }
  return 0;
}
