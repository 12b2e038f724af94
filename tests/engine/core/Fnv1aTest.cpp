#include "engine/core/Fnv1a.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published FNV-1a 64 values: recordings written before keep these as their checksums
// and level fingerprints.
TEST(Fnv1aTest, GivesThePublishedValues) {
  const struct {
    std::string bytes;
    uint64_t hash;
  } cases[] = {{"", 0xcbf29ce484222325ull},
               {"a", 0xaf63dc4c8601ec8cull},
               {"foobar", 0x85944171f73967e8ull},
               {std::string("\0", 1), 0xaf63bd4c8601b7dfull},
               {"\xff", 0xaf64724c8602eb6eull}};
  for (const auto& c : cases) EXPECT_EQ(eng::Fnv1a::Of(c.bytes), c.hash) << c.bytes;
}

}  // namespace
