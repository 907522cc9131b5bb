#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace sw {

class AudioDevice;

// A decoded sound (WAV or OGG), converted to the device's format on load.
class SoundClip {
public:
  // Throw std::runtime_error naming the clip when it cannot be read or decoded.
  static SoundClip load(const AudioDevice& device, const std::string& path);
  static SoundClip fromMemory(const AudioDevice& device, std::span<const std::uint8_t> bytes, const std::string& name);

  const std::string& name() const { return name_; }
  double lengthSeconds() const { return lengthSeconds_; }
  // Null on a silent device, which only times its sounds.
  Mix_Chunk* chunk() const { return chunk_.get(); }

private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  static SoundClip decode(const AudioDevice& device, SDL_RWops* source, const std::string& name);
  SoundClip(std::string name, Mix_Chunk* chunk, double lengthSeconds)
      : name_(std::move(name)), chunk_(chunk), lengthSeconds_(lengthSeconds) {}

  std::string name_;
  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk_;
  double lengthSeconds_;
};

}  // namespace sw
