#pragma once
// Appends a recording's values to its bytes, little-endian: bytes, varints (LEB128),
// 64-bit words, floats by their bits, and strings as a varint length and their bytes.
#include <cstdint>
#include <cstring>
#include <string>

namespace app {

class ByteWriter {
public:
  explicit ByteWriter(std::string& bytes) : bytes_(bytes) {}
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Str(const std::string& s) {
    Var(s.size());
    bytes_ += s;
  }

private:
  std::string& bytes_;
};

}  // namespace app
