#pragma once
// FNV-1a, 64 bits: each word is folded in by an exclusive or, then a multiplication by the
// prime. Cheap, and any changed bit changes the result. Recordings keep it as their
// checksum and as the level file's fingerprint, so its values must never change.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

class Fnv1a {
public:
  static constexpr uint64_t kBasis = 0xcbf29ce484222325ull;
  static constexpr uint64_t kPrime = 0x100000001b3ull;

  // `hash` with one more word (a byte, or a wider word when hashing words) folded in.
  static constexpr uint64_t Mix(uint64_t hash, uint64_t word) { return (hash ^ word) * kPrime; }

  // Of the bytes, one by one.
  static constexpr uint64_t Of(std::string_view bytes) {
    uint64_t h = kBasis;
    for (char c : bytes) h = Mix(h, static_cast<uint8_t>(c));
    return h;
  }
};

}  // namespace eng
