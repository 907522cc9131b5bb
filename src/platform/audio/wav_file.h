#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sw {

// 16-bit mono PCM WAV bytes from samples in [-1, 1] (values outside are clipped).
std::vector<std::uint8_t> encodeWavMono16(std::span<const float> samples, int sampleRate);
// Throws std::runtime_error naming the path when it cannot be written.
void writeWavFile(const std::string& path, std::span<const float> samples, int sampleRate);

}  // namespace sw
