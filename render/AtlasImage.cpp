/*
 * Packs cells left to right in rows called shelves, each as tall as its tallest cell. Reserve
 * hands out the place and Put fills it, so Put needs a cell that Reserve accepted. Cells are never
 * freed or moved, which keeps their texture coordinates valid.
 */
#include "render/AtlasImage.h"

#include <algorithm>
#include <cstring>

namespace render {

AtlasImage::AtlasImage(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {
  shelfX_ = shelfY_ = padding;
}

bool AtlasImage::Reserve(int w, int h, AtlasCell& cell) {
  // Rejecting cells wider than an empty shelf here means the wrap below happens at most once.
  if (w <= 0 || h <= 0 || w + 2 * padding_ > width_) return false;
  // With width 100 and padding 2, cells 30 wide land at x 2, 34 and 66; the fourth would start at
  // 98 and opens a new shelf.
  if (shelfX_ + w + padding_ > width_) {
    shelfY_ += shelfHeight_ + padding_;
    shelfX_ = padding_;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + padding_ > height_) return false;
  cell.x = shelfX_;
  cell.y = shelfY_;
  cell.width = w;
  cell.height = h;
  cell.uv = eng::Vec4(static_cast<float>(cell.x) / static_cast<float>(width_),
                      static_cast<float>(cell.y) / static_cast<float>(height_),
                      static_cast<float>(cell.x + w) / static_cast<float>(width_),
                      static_cast<float>(cell.y + h) / static_cast<float>(height_));
  shelfX_ += w + padding_;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The source must hold width * height * 4 bytes with no gaps between rows.
void AtlasImage::Put(const AtlasCell& cell, const uint8_t* rgba) {
  for (int row = 0; row < cell.height; ++row) {
    uint8_t* dst = &pixels_[(static_cast<size_t>(cell.y + row) * static_cast<size_t>(width_) + static_cast<size_t>(cell.x)) * 4];
    std::memcpy(dst, rgba + static_cast<size_t>(row) * static_cast<size_t>(cell.width) * 4,
                static_cast<size_t>(cell.width) * 4);
  }
}

}  // namespace render
