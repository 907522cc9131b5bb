#pragma once
#include <cstdint>
#include <vector>

namespace sw::soundgen {

constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

enum class Wave { Sine, Triangle };

// White noise in [-1, 1] from a fixed seed, so every run writes identical files.
class Noise {
public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float next();

private:
  std::uint32_t state_;
};

Samples silence(double seconds);

// Times in seconds. Each sound fades in over a few milliseconds and out at its end so nothing
// clicks, and decays as exp(-decay * t) in between.
struct Shape {
  double start = 0.0;
  double duration = 0.1;
  float amplitude = 0.5f;
  double decay = 0.0;
};

// A tone gliding exponentially from `fromHz` to `toHz`, with an octave overtone for brightness.
void addTone(Samples& out, const Shape& shape, double fromHz, double toHz, Wave wave, float overtone = 0.0f);
// Noise through a one-pole low-pass whose cutoff glides from `fromHz` to `toHz`.
void addNoise(Samples& out, const Shape& shape, double fromHz, double toHz, std::uint32_t seed);

// Scales so the loudest sample reaches `peak`.
void normalise(Samples& samples, float peak);

}  // namespace sw::soundgen
