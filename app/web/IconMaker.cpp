// Draws the page's app icons at build time (run under node): the game's own burger
// picture from the interface's sprite sheet on a round-cornered tile in the game's orange.
//   node --no-experimental-fetch restaurant_icons.js FONT OUT_DIR SIZE...
// writes OUT_DIR/icon-SIZE.png for each size; exit code 1 with a message on failure.
#include "render/AtlasImage.h"
#include "render/Font.h"
#include "render/IconCanvas.h"
#include "render/Screenshot.h"
#include "render/SpriteSheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr eng::Vec4 kTile{0.96f, 0.55f, 0.16f, 1.0f};

// The sprite's premultiplied pixel at (x, y), read between pixels.
eng::Vec4 Sample(const render::AtlasImage& atlas, const render::AtlasCell& cell, float x, float y) {
  auto at = [&](int px, int py) {
    px = std::clamp(px, 0, cell.width - 1);
    py = std::clamp(py, 0, cell.height - 1);
    const uint8_t* p = &atlas.Pixels()[(static_cast<size_t>(cell.y + py) * atlas.Width() + cell.x + px) * 4];
    return eng::Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  };
  const float fx = std::floor(x - 0.5f), fy = std::floor(y - 0.5f);
  const float tx = x - 0.5f - fx, ty = y - 0.5f - fy;
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), tx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

std::vector<uint8_t> DrawIcon(int size, const render::AtlasImage& atlas, const render::AtlasCell& burger) {
  const float s = static_cast<float>(size);
  render::IconCanvas tile(size, size);
  tile.Fill(render::IconCanvas::RoundRect({0.0f, 0.0f}, {s, s}, s * 0.18f), kTile);
  std::vector<uint8_t> out = tile.Rgba();
  // The burger fills the middle 70%: inside the safe zone of a masked (round) icon.
  const float side = s * 0.7f, left = (s - side) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f - left) / side, v = (static_cast<float>(y) + 0.5f - left) / side;
      if (u < 0.0f || v < 0.0f || u >= 1.0f || v >= 1.0f) continue;
      const eng::Vec4 src = Sample(atlas, burger, u * static_cast<float>(burger.width), v * static_cast<float>(burger.height));
      uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
      for (int c = 0; c < 4; ++c)
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(src[c] * 255.0f + p[c] * (1.0f - src.a), 0.0f, 255.0f)));
    }
  // Straight alpha for the file: only the tile's rounded corners are not opaque.
  for (size_t i = 0; i < out.size(); i += 4)
    if (out[i + 3] > 0 && out[i + 3] < 255)
      for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(std::min(255, out[i + c] * 255 / out[i + 3]));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: restaurant_icons FONT OUT_DIR SIZE...\n";
    return 2;
  }
  render::AtlasImage atlas(2048, 2048, 6);
  render::Font font;
  render::SpriteSheet sprites;
  std::string error;
  if (!font.Load(argv[1], atlas, error) || !sprites.Build(atlas, font, error)) {
    std::cerr << "restaurant_icons: " << error << "\n";
    return 1;
  }
  const render::Sprite* burger = sprites.Find("burger");
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 2048) {
      std::cerr << "restaurant_icons: '" << argv[i] << "' is no icon size (16 to 2048)\n";
      return 2;
    }
    const std::string path = fmt::format("{}/icon-{}.png", argv[2], size);
    if (!render::WritePng(path, size, size, DrawIcon(size, atlas, burger->cell), error)) {
      std::cerr << "restaurant_icons: " << error << "\n";
      return 1;
    }
  }
  return 0;
}
