#pragma once
// The interface font: a TrueType file baked once into the atlas as distance fields, so
// text stays sharp at every size and can carry an outline.
#include "render/AtlasImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

using eng::Vec2;
using eng::Vec4;

// One glyph placed on the page: pixel corners (y grows downward) and texture coordinates.
struct GlyphQuad {
  Vec2 min{0.0f}, max{0.0f};
  Vec4 uv{0.0f};
};

class Font {
public:
  // Pixel height the glyphs are baked at; any size is drawn from it.
  static constexpr float kBakeSize = 48.0f;
  // Distance-field range: texture value 0.5 is the glyph's edge, one baked pixel is kSdfStep.
  static constexpr int kSdfPadding = 5;
  static constexpr float kSdfStep = 25.0f / 255.0f;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads the font file and bakes its glyphs into `atlas`; false with `error` set.
  bool Load(const std::string& path, AtlasImage& atlas, std::string& error);
  bool IsLoaded() const { return loaded_; }

  // Metrics at a font size in pixels.
  float LineWidth(std::string_view line, float size) const;
  float LineHeight(float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // below the baseline, positive
  // The glyphs of one line whose baseline starts at `pen`.
  void LayoutLine(std::string_view line, float size, Vec2 pen, std::vector<GlyphQuad>& out) const;
  // Coverage (one byte a pixel) of a line drawn `pixelHeight` tall, for icons with words.
  std::vector<uint8_t> Rasterize(std::string_view line, float pixelHeight, int& width, int& height) const;

  // The code points of UTF-8 text; a broken sequence reads as U+FFFD.
  static std::vector<uint32_t> Decode(std::string_view utf8);

private:
  struct Glyph {
    float advance = 0.0f;  // in baked pixels
    Vec2 offset{0.0f};     // top left of the bitmap from the pen, baked pixels
    Vec2 size{0.0f};
    Vec4 uv{0.0f};
    bool visible = false;
  };
  struct Face;
  const Glyph* Find(uint32_t codepoint) const;

  std::unique_ptr<Face> face_;
  std::vector<unsigned char> data_;
  std::map<uint32_t, Glyph> glyphs_;
  float scale_ = 1.0f;  // font units to baked pixels
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // baked pixels
  bool loaded_ = false;
};

}  // namespace render
