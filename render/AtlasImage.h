#pragma once
// One RGBA image holding every icon and glyph the interface draws, packed in shelves,
// so the whole interface draws from a single texture.
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <vector>

namespace render {

// A packed cell: pixel rectangle and its texture coordinates (u0, v0, u1, v1).
struct AtlasCell {
  int x = 0, y = 0, width = 0, height = 0;
  eng::Vec4 uv{0.0f};
};

class AtlasImage {
public:
  AtlasImage(int width, int height, int padding);

  // Room for a width x height cell (clear pixels around it); false when the image is full.
  bool Reserve(int width, int height, AtlasCell& cell);
  // Copies RGBA pixels (rows top to bottom) into a reserved cell.
  void Put(const AtlasCell& cell, const uint8_t* rgba);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
  int width_, height_, padding_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace render
