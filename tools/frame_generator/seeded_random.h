// A small deterministic random source for the frame generator: the same seed gives the same
// numbers on every machine, which the standard library's distributions do not promise.
#pragma once

#include <cstdint>

namespace frames {

class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  // A separate stream per (seed, a, b), so each element of each frame draws its own numbers
  // and adding one element does not reshuffle all the others.
  static SeededRandom For(uint64_t seed, uint64_t a, uint64_t b = 0) {
    SeededRandom mixer(seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
    return SeededRandom(mixer.Next());
  }

  // SplitMix64.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1), built from the top 53 bits.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Uniform(double low, double high) { return low + (high - low) * Unit(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

}  // namespace frames
