#include "platform/audio/sound_clip.h"

#include <stdexcept>

#include "platform/audio/audio_device.h"

namespace sw {

SoundClip SoundClip::load(const AudioDevice& device, const std::string& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) throw std::runtime_error("sound clip '" + path + "' cannot be opened: " + SDL_GetError());
  return decode(device, file, path);
}

SoundClip SoundClip::fromMemory(const AudioDevice& device, std::span<const std::uint8_t> bytes,
                                const std::string& name) {
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!memory) throw std::runtime_error("sound clip '" + name + "': " + SDL_GetError());
  return decode(device, memory, name);
}

SoundClip SoundClip::decode(const AudioDevice& device, SDL_RWops* source, const std::string& name) {
  // Closed here: SDL_mixer 2.6 leaks the stream on some malformed input even when asked to free it.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
  SDL_RWclose(source);
  if (!chunk) throw std::runtime_error("sound clip '" + name + "' cannot be decoded: " + Mix_GetError());
  // The chunk holds samples already converted to the opened format.
  return SoundClip(name, chunk, static_cast<double>(chunk->alen) / device.bytesPerSecond());
}

}  // namespace sw
