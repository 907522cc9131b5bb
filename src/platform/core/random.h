#pragma once
#include <cstdint>
#include <random>

namespace sw {

// The engine's one random source; seeded once so a headless run repeats bit for bit.
class Random {
public:
  static void seed(std::uint64_t seed);
  // Uniform integer in [a, b); never yields b. Returns a when b <= a.
  static int range(int a, int b);
  // Uniform float in [a, b]; may yield b.
  static float range(float a, float b);
  static std::mt19937_64& engine();
};

}  // namespace sw
