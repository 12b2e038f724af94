#pragma once
// Reads back what ByteWriter wrote, from a stretch of bytes that may be anything: reading
// past its end, a varint over 64 bits or a list longer than the bytes left throws Damaged,
// which the recording's reader turns into its message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace app {

class ByteReader {
public:
  // A fault in the bytes of a frame or of the header.
  struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // The bytes from `begin` up to `end`.
  ByteReader(const std::string& bytes, size_t begin, size_t end) : bytes_(bytes), at_(begin), end_(end) {}
  size_t At() const { return at_; }
  bool AtEnd() const { return at_ == end_; }
  uint8_t U8() {
    if (at_ >= end_) throw Damaged("it ends in the middle of a record");
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8();
      v |= uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return v;
    }
    throw Damaged("a number runs over 64 bits");
  }
  // A count of items that each take at least one byte.
  size_t Count() {
    const uint64_t n = Var();
    if (n > end_ - at_) throw Damaged("a list is longer than the bytes left");
    return static_cast<size_t>(n);
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{U8()} << (8 * i);
    return v;
  }
  float F32() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t{U8()} << (8 * i);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string Str() {
    const size_t n = Count();
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }

private:
  const std::string& bytes_;
  size_t at_, end_;
};

}  // namespace app
