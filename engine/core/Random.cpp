/*
 * One xoshiro256** generator, shared by the whole program, supplies the numbers for both Range
 * calls. Results repeat only if the seed and the order of calls are the same, since each draw
 * advances the shared state.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {

struct State {
  uint64_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

State MakeState(uint64_t seed) {
  State st{};
  // SplitMix advances `seed` through its reference, so the four words differ and can't all be
  // zero, a state the generator would never leave.
  for (auto& v : st.s) v = SplitMix(seed);
  return st;
}

State& Generator() {
  static State state = MakeState(0x5EEDull);
  return state;
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) { Generator() = MakeState(seed); }

std::array<uint64_t, 4> Random::State() {
  const auto& s = Generator().s;
  return {s[0], s[1], s[2], s[3]};
}

uint64_t Random::Next() {
  // xoshiro256**
  auto& s = Generator().s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range draws nothing and leaves the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  // For a span of 10 the limit is a multiple of 10, and the top six 64-bit values are drawn again.
  do {
    x = Next();
  } while (x >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // The top 53 bits divided by their largest value give 0 to 1, both ends included.
  const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace eng
