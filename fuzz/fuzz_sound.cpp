// Arbitrary bytes as a sound file, decoded on the silent driver: refused with runtime_error, or a clip.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto device = std::make_unique<sw::AudioDevice>(sw::AudioSettings{true});
  try {
    sw::SoundClip::fromMemory(*device, std::span<const std::uint8_t>(data, size), "sounds/Fuzz.wav");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
