/*
 * Bakes a TrueType font into the atlas once and lays text out from the stored glyphs. Load must
 * succeed first; until then widths are zero and layout and rasterizing give nothing. Metrics are
 * kept in pixels at kBakeSize and scaled by size / kBakeSize on use. LineWidth, LayoutLine and
 * Rasterize decode the text and step by the same advances, so measured and drawn text agree.
 * Rasterize draws fresh bitmaps from the font data instead of using the atlas.
 */
#include "render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace render {

// Keeps the stb_truetype type out of the header.
struct Font::Face {
  stbtt_fontinfo info{};
};

namespace {

constexpr uint32_t kGlyphRanges[][2] = {
#include "render/FontGlyphs.inc"
};

std::vector<uint32_t> GlyphSet() {
  std::vector<uint32_t> set;
  for (const auto& range : kGlyphRanges)
    for (uint32_t c = range[0]; c <= range[1]; ++c) set.push_back(c);
  return set;
}

}  // namespace

Font::Font() : face_(std::make_unique<Face>()) {}
// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

std::vector<uint32_t> Font::Decode(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Also catches a sequence cut off by the end of the text, before the loop below could read
    // past it.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; each following byte adds six. E2 82 AC gives 2, then
    // 130, then 8364, which is U+20AC.
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over one byte only, so good text after a broken lead survives: E2 41 42 reads as
      // U+FFFD, A, B.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool Font::Load(const std::string& path, AtlasImage& atlas, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the font " + path;
    return false;
  }
  // The bytes stay in a member because the stb font info points into them, and Rasterize still
  // reads them long after loading.
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty() || !stbtt_InitFont(&face_->info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    error = "the font " + path + " is not a TrueType font";
    return false;
  }
  scale_ = stbtt_ScaleForPixelHeight(&face_->info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale_;
  // The font stores descent as a negative number below the baseline; it is kept positive here.
  descent_ = static_cast<float>(-descent) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  for (uint32_t cp : GlyphSet()) {
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. Leaving it out of the map lets Find choose a
    // substitute; the space is kept for its advance.
    if (index == 0 && cp != ' ') continue;
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The edge gets the value 128 and each pixel of distance changes it by 25. Five pixels of
    // padding therefore bring the outside down to about 3, so the field fades out almost fully
    // within the cell.
    unsigned char* sdf = stbtt_GetGlyphSDF(&face_->info, scale_, index, kSdfPadding, 128, kSdfStep * 255.0f, &w, &h,
                                           &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
      AtlasCell cell;
      // Running out of room ends the load before loaded_ is set. Cells reserved so far stay taken
      // in the atlas.
      if (!atlas.Reserve(w, h, cell)) {
        stbtt_FreeSDF(sdf, nullptr);
        error = "the interface atlas has no room left for the font";
        return false;
      }
      std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        // The distance goes into alpha; the colour channels stay white.
        rgba[i * 4 + 3] = sdf[i];
      }
      atlas.Put(cell, rgba.data());
      g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
      g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
      g.uv = cell.uv;
      g.visible = true;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    // A glyph without a bitmap, such as the space, is stored too: invisible, but it still moves
    // the pen.
    glyphs_[cp] = g;
  }
  loaded_ = glyphs_.count('A') != 0;
  if (!loaded_) error = "the font " + path + " has no Latin letters";
  return loaded_;
}

// Falls back to U+FFFD, then to the question mark. Null means the font has neither, and callers
// then skip the character without advancing.
const Font::Glyph* Font::Find(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it == glyphs_.end()) it = glyphs_.find(0xFFFD);
  if (it == glyphs_.end()) it = glyphs_.find('?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::LineWidth(std::string_view line, float size) const {
  if (!loaded_) return 0.0f;
  float x = 0.0f;
  for (uint32_t cp : Decode(line))
    if (const Glyph* g = Find(cp)) x += g->advance;
  return x * size / kBakeSize;
}

// The scale makes ascent plus descent equal the size, so a line is the size plus the scaled gap.
float Font::LineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size / kBakeSize; }
float Font::Ascent(float size) const { return ascent_ * size / kBakeSize; }
float Font::Descent(float size) const { return descent_ * size / kBakeSize; }

void Font::LayoutLine(std::string_view line, float size, Vec2 pen, std::vector<GlyphQuad>& out) const {
  if (!loaded_) return;
  const float k = size / kBakeSize;
  for (uint32_t cp : Decode(line)) {
    const Glyph* g = Find(cp);
    if (!g) continue;
    if (g->visible) {
      // The offset runs from the pen on the baseline to the bitmap's top left, so its y is
      // negative for parts above the baseline.
      const Vec2 min = pen + g->offset * k;
      out.push_back({min, min + g->size * k, g->uv});
    }
    pen.x += g->advance * k;
  }
}

std::vector<uint8_t> Font::Rasterize(std::string_view line, float pixelHeight, int& width, int& height) const {
  width = height = 0;
  if (!loaded_) return {};
  const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
  const float k = pixelHeight / kBakeSize;
  // Two extra pixels leave a margin of one on each side; the pen and the baseline start one pixel
  // in to match.
  width = static_cast<int>(std::ceil(LineWidth(line, pixelHeight))) + 2;
  height = static_cast<int>(std::ceil((ascent_ + descent_) * k)) + 2;
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const int baseline = static_cast<int>(std::round(ascent_ * k)) + 1;
  float pen = 1.0f;
  for (uint32_t cp : Decode(line)) {
    const Glyph* g = Find(cp);
    if (!g) continue;
    const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int gx = static_cast<int>(std::round(pen)) + x0, gy = baseline + y0;
    const int gw = x1 - x0, gh = y1 - y0;
    // A bitmap that would cross the image's border is left out whole, which keeps the writes in
    // bounds; its advance still counts.
    if (gw > 0 && gh > 0 && gx >= 0 && gy >= 0 && gx + gw <= width && gy + gh <= height) {
      std::vector<uint8_t> glyph(static_cast<size_t>(gw) * static_cast<size_t>(gh));
      stbtt_MakeGlyphBitmap(&face_->info, glyph.data(), gw, gh, gw, scale, scale, index);
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          uint8_t& dst = out[static_cast<size_t>(gy + y) * static_cast<size_t>(width) + static_cast<size_t>(gx + x)];
          // Neighbouring bitmaps can overlap; taking the larger coverage keeps one from erasing
          // the other.
          dst = std::max(dst, glyph[static_cast<size_t>(y) * static_cast<size_t>(gw) + static_cast<size_t>(x)]);
        }
    }
    pen += g->advance * k;
  }
  return out;
}

}  // namespace render
