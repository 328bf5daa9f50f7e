#pragma once

#include <cstdint>
#include <random>

namespace Platform {

// A seedable random source; the engine owns one so a seeded run repeats
// every draw.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine(seed) {}
  void Seed(std::uint64_t seed) { engine.seed(seed); }

  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine);
  }
  // Uniform float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * static_cast<float>(NextDouble());
  }
  // Uniform double in [0, 1).
  double NextDouble() { return std::generate_canonical<double, 53>(engine); }
  std::uint64_t NextBits() { return engine(); }

 private:
  std::mt19937_64 engine;
};

}  // namespace Platform
