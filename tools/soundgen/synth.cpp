/*
 * Builds short sounds by adding enveloped tones and filtered noise into one float buffer. Each add
 * call mixes over what is already there and lengthens the buffer if the shape runs past its end.
 * Sums may go beyond 1, so levels are set by a last scaling pass once the layers are in.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw::soundgen {

namespace {

constexpr double kFadeSeconds = 0.004;

// The gain is 0 at t = 0 and, leaving decay aside, half the amplitude at 2 ms.
float envelope(const Shape& shape, double t) {
  const double fadeIn = std::min(1.0, t / kFadeSeconds);
  const double fadeOut = std::min(1.0, (shape.duration - t) / kFadeSeconds);
  return static_cast<float>(shape.amplitude * fadeIn * fadeOut * std::exp(-shape.decay * t));
}

// Equal steps in time give equal pitch ratios: halfway from 100 to 400 is 200. Both ends must be
// above zero.
double glide(double from, double to, double fraction) { return from * std::pow(to / from, fraction); }

float wave(Wave kind, double phase) {
  const double cycle = phase - std::floor(phase);
  // The triangle starts a cycle at +1 and reaches -1 halfway, whereas the sine starts at 0.
  if (kind == Wave::Triangle) return static_cast<float>(4.0 * std::abs(cycle - 0.5) - 1.0);
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
}

// Visits each sample index the shape covers with its local time and fraction of duration.
template <typename Body>
void forEachSample(Samples& out, const Shape& shape, Body body) {
  const auto first = static_cast<std::size_t>(shape.start * kSampleRate);
  const auto count = static_cast<std::size_t>(shape.duration * kSampleRate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    body(out[first + i], t, t / shape.duration);
  }
}

}  // namespace

float Noise::next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // A nonzero state never becomes zero under these shifts, so the result spans about -1 to 1.
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kSampleRate), 0.0f); }

void addTone(Samples& out, const Shape& shape, double fromHz, double toHz, Wave kind, float overtone) {
  double phase = 0.0;
  forEachSample(out, shape, [&](float& sample, double t, double fraction) {
    // Phase is summed sample by sample because the frequency changes; frequency times t would bend
    // the pitch wrongly.
    phase += glide(fromHz, toHz, fraction) / kSampleRate;
    sample += envelope(shape, t) * (wave(kind, phase) + overtone * wave(Wave::Sine, 2.0 * phase));
  });
}

void addNoise(Samples& out, const Shape& shape, double fromHz, double toHz, std::uint32_t seed) {
  Noise noise(seed);
  float filtered = 0.0f;
  forEachSample(out, shape, [&](float& sample, double t, double fraction) {
    const double cutoff = glide(fromHz, toHz, fraction);
    // A cutoff of 9000 Hz gives about 0.72, so each output moves 72% of the way to the new noise
    // value.
    const auto smoothing = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kSampleRate));
    filtered += smoothing * (noise.next() - filtered);
    sample += envelope(shape, t) * filtered;
  });
}

void normalise(Samples& samples, float peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  // A silent buffer would otherwise divide by zero.
  if (loudest == 0.0f) return;
  for (float& s : samples) s *= peak / loudest;
}

}  // namespace sw::soundgen
