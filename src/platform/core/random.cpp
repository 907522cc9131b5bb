#include "platform/core/random.h"

namespace sw {
namespace {
std::mt19937_64 g_engine{5489u};
}

void Random::seed(std::uint64_t seed) { g_engine.seed(seed); }
std::mt19937_64& Random::engine() { return g_engine; }

int Random::range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(g_engine);
}

float Random::range(float a, float b) {
  // Both ends inclusive: scale a 32-bit draw by its maximum.
  std::uint32_t bits = static_cast<std::uint32_t>(g_engine() >> 32);
  double u = static_cast<double>(bits) / 4294967295.0;
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

}  // namespace sw
