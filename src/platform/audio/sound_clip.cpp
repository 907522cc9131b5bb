#include "platform/audio/sound_clip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/whole_file.h"

namespace sw {

namespace {

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
  return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// What is wrong with a WAV file's chunk layout, or empty text. The decoder trusts the sizes its
// header gives, so a damaged header could make it ask for gigabytes: every chunk must fit the file.
// The decoder also takes a file that starts at its "WAVE" tag, without the RIFF header.
std::string wavLayoutProblem(std::span<const std::uint8_t> bytes) {
  std::size_t firstChunk = 4;
  if (startsWith(bytes, 0, "RIFF")) {
    if (bytes.size() < 12 || !startsWith(bytes, 8, "WAVE")) return "not a WAV file";
    firstChunk = 12;
  }
  bool hasData = false;
  for (std::size_t at = firstChunk; at + 8 <= bytes.size();) {
    const std::uint64_t size = littleEndian32(bytes, at + 4);
    if (at + 8 + size > bytes.size()) return "a chunk runs past the end of the file";
    hasData = hasData || startsWith(bytes, at, "data");
    at += 8 + static_cast<std::size_t>(size + (size & 1));  // chunks are padded to even sizes
  }
  return hasData ? "" : "no sound data";
}

// The length of WAV bytes once converted to 16-bit stereo at the given rate, as the mixer converts a
// clip for its output; -1 when SDL cannot read them.
double convertedWavSeconds(std::span<const std::uint8_t> bytes, int frequency) {
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!memory) return -1.0;
  SDL_AudioSpec wav;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(memory, 1, &wav, &samples, &length)) return -1.0;
  constexpr int kChannels = 2;  // as the device asks for
  constexpr double kBytesPerFrame = kChannels * (SDL_AUDIO_BITSIZE(MIX_DEFAULT_FORMAT) / 8);
  SDL_AudioCVT convert;
  const int needed =
      SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, MIX_DEFAULT_FORMAT, kChannels, frequency);
  if (needed <= 0) {
    SDL_FreeWAV(samples);
    return needed < 0 ? -1.0 : length / (frequency * kBytesPerFrame);
  }
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
  std::copy(samples, samples + length, buffer.begin());
  SDL_FreeWAV(samples);
  convert.buf = buffer.data();
  convert.len = static_cast<int>(length);
  if (SDL_ConvertAudio(&convert) != 0) return -1.0;
  return convert.len_cvt / (frequency * kBytesPerFrame);
}

}  // namespace

SoundClip SoundClip::load(const AudioDevice& device, const std::string& path) {
  std::string bytes;
  errno = 0;
  if (!readFileWhole(path, bytes))
    throw std::runtime_error("sound clip '" + path + "' cannot be read" +
                             (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  return fromMemory(device, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, path);
}

SoundClip SoundClip::fromMemory(const AudioDevice& device, std::span<const std::uint8_t> bytes,
                                const std::string& name) {
  const bool wav = startsWith(bytes, 0, "RIFF") || startsWith(bytes, 0, "WAVE");
  if (wav)
    if (const std::string problem = wavLayoutProblem(bytes); !problem.empty())
      throw std::runtime_error("sound clip '" + name + "' cannot be decoded: " + problem);
  if (wav && device.silent()) {
    const double seconds = convertedWavSeconds(bytes, device.frequency());
    if (seconds < 0.0) throw std::runtime_error("sound clip '" + name + "' cannot be decoded: " + SDL_GetError());
    return SoundClip(name, nullptr, seconds);
  }
  device.open();  // samples are converted to the opened format as they load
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
