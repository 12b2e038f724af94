/*
 * Checks the font's UTF-8 decoding on literal bytes, its behaviour when the file can't be loaded,
 * and its measuring, layout and rasterizing with a real installed font. Only the last needs that
 * font, and it is skipped where the font is absent.
 */
#include "render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct DecodeCase {
  const char* name;
  std::string text;
  std::vector<uint32_t> codepoints;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsUtf8) { EXPECT_EQ(render::Font::Decode(GetParam().text), GetParam().codepoints); }

// Each byte that can't be decoded gives its own U+FFFD: in Truncated, E2 lacks its third byte and
// 82 is then a stray, hence two. The "5" in ThreeBytes is a separate literal because the hex
// escape would otherwise swallow it as a digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    testing::Values(DecodeCase{"Ascii", "1.5K", {'1', '.', '5', 'K'}},
                    DecodeCase{"TwoBytes", "\xC3\xA9", {0xE9}},
                    DecodeCase{"ThreeBytes", "\xE2\x82\xAC" "5", {0x20AC, '5'}},
                    DecodeCase{"Truncated", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
                    DecodeCase{"StrayContinuation", "\x80z", {0xFFFD, 'z'}}),
    [](const testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(Font, MissingFileIsAnErrorNotACrash) {
  render::AtlasImage atlas(256, 256, 2);
  render::Font font;
  std::string error;
  EXPECT_FALSE(font.Load("/no/such/font.ttf", atlas, error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
  EXPECT_FALSE(font.IsLoaded());
  // Measuring must still work after a failed load, giving zero width.
  EXPECT_EQ(font.LineWidth("abc", 20.0f), 0.0f);
}

TEST(Font, MeasuresAndScales) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "DejaVuSans is not installed (fonts-dejavu-core)";
  render::AtlasImage atlas(1024, 1024, 4);
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(kFont, atlas, error)) << error;
  const float m = font.LineWidth("M", 32.0f);
  EXPECT_GT(m, 10.0f);
  // Width is the plain sum of the letters' advances, and grows in proportion to the size.
  EXPECT_NEAR(font.LineWidth("MM", 32.0f), 2.0f * m, 1e-3f);
  EXPECT_NEAR(font.LineWidth("M", 64.0f), 2.0f * m, 1e-3f);
  EXPECT_GT(font.LineWidth("\xE4\xB8\xAD", 32.0f), 0.0f);  // a sign the font was not baked with still takes room
  std::vector<render::GlyphQuad> glyphs;
  font.LayoutLine("a b", 32.0f, {0, 40}, glyphs);
  EXPECT_EQ(glyphs.size(), 2u);  // the space moves the pen only
  int w = 0, h = 0;
  const auto coverage = font.Rasterize("MAX", 30.0f, w, h);
  EXPECT_GT(w, 30);
  // One coverage value per pixel of the w by h image.
  EXPECT_EQ(coverage.size(), static_cast<size_t>(w * h));
}

}  // namespace
