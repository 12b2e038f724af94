#pragma once
// The game's one source of randomness. Seeded runs repeat exactly on every platform:
// the generator and the range reduction are our own, not the standard library's.
#include <array>
#include <cstdint>

namespace eng {

class Random {
public:
  static void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static uint64_t Next();
  // The generator's state, which decides every number still to come.
  static std::array<uint64_t, 4> State();
};

}  // namespace eng
