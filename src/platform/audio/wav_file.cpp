/*
 * Builds a complete WAV file in memory, a 44-byte header and then 16-bit samples, and writes it
 * out in one call. The size is worked out first, and each ByteWriter call fills the next bytes, so
 * the calls must follow the file's layout.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sw {

namespace {

// Fills a buffer sized up front; WAV numbers are little-endian.
class ByteWriter {
public:
  explicit ByteWriter(std::size_t size) : bytes_(size) {}
  // Lowest byte first: number(0x0102, 2) stores 02, then 01. at_ is not checked, so everything
  // written must add up to the constructor's size.
  void number(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_[at_++] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  void tag(const char (&text)[5]) {
    for (int i = 0; i < 4; ++i) bytes_[at_++] = static_cast<std::uint8_t>(text[i]);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encodeWavMono16(std::span<const float> samples, int sampleRate) {
  constexpr std::uint32_t kHeaderBytes = 44;
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  ByteWriter out(kHeaderBytes + dataBytes);
  out.tag("RIFF");
  // Leaves out the tag and this size field: three samples give 36 + 6 = 42 in a 50-byte file.
  out.number(kHeaderBytes - 8 + dataBytes, 4);
  out.tag("WAVE");
  out.tag("fmt ");
  out.number(16, 4);  // format chunk size
  out.number(1, 2);   // PCM
  out.number(1, 2);   // mono
  out.number(static_cast<std::uint32_t>(sampleRate), 4);
  out.number(static_cast<std::uint32_t>(sampleRate) * kBytesPerSample, 4);
  out.number(kBytesPerSample, 2);
  out.number(16, 2);  // bits per sample
  out.tag("data");
  out.number(dataBytes, 4);
  for (float sample : samples) {
    // Clamping first keeps the result within -32767..32767, which fits 16 bits; 0.5 becomes 16384.
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    out.number(static_cast<std::uint16_t>(value), 2);
  }
  return out.take();
}

void writeWavFile(const std::string& path, std::span<const float> samples, int sampleRate) {
  const std::vector<std::uint8_t> bytes = encodeWavMono16(samples, sampleRate);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so it is caught here.
  if (!out) throw std::runtime_error("WAV file '" + path + "' cannot be written");
}

}  // namespace sw
