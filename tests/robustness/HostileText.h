#pragma once
// Builders for the damaged and hostile texts that the file readers are fed: deep nesting,
// very large files, and the checks every refusal must pass (one readable reason, short).
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace hostile {

// The damaged 50 MB files.
constexpr std::size_t kBigFileBytes = 50u * 1024u * 1024u;
// Arrays and objects nested this deep: far beyond any real file, deep enough that a reader
// recursing once per level would run out of stack, and small enough for a save file.
constexpr int kDeepNesting = 100'000;
// A refusal names what is wrong in a line a person can read (with the file's path in it,
// maybe twice), whatever the file holds.
constexpr std::size_t kLongestMessage = 1000;

// `depth` arrays nested around `inner`: [[[...inner...]]].
inline std::string NestedArrays(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// `depth` objects nested around `inner`: {"a": {"a": ...inner...}}.
inline std::string NestedObjects(int depth, const std::string& inner = "1") {
  std::string text;
  text.reserve(static_cast<std::size_t>(depth) * 6 + inner.size());
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += inner;
  text.append(static_cast<std::size_t>(depth), '}');
  return text;
}

// `before` + `fill` repeated up to about `bytes` + `after`.
inline std::string Padded(const std::string& before, char fill, std::size_t bytes, const std::string& after) {
  std::string text = before;
  text.append(bytes, fill);
  text += after;
  return text;
}

inline std::string ReadSourceFile(const std::string& relativePath) {
  std::ifstream in(std::string(RESTAURANT_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  EXPECT_TRUE(in) << "missing " << relativePath;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A message that refuses a file: says something, names `fragment`, and stays short even
// when the file is 50 MB of one token.
inline void ExpectReadableMessage(const std::string& message, const std::string& fragment) {
  EXPECT_NE(message.find(fragment), std::string::npos) << "'" << fragment << "' not in: " << message.substr(0, 2000);
  EXPECT_LE(message.size(), kLongestMessage) << "a message of " << message.size()
                                             << " characters, starting: " << message.substr(0, 300);
}

}  // namespace hostile
