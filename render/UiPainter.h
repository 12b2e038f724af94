#pragma once
// Turns images, texts and sprites laid out in a canvas's 2D space into triangles of a
// UiBatch. A plane carries the canvas into 3D: the screen (z = 0) or a world-space canvas.
#include "render/UiBatch.h"
#include "render/UiLayout.h"

#include "engine/ui/Image.h"

#include <string_view>

namespace eng {
class Text;
}

namespace render {

class Font;
class SpriteSheet;
struct Sprite;

class UiPainter {
public:
  UiPainter(const SpriteSheet& sprites, const Font& font, UiBatch& batch) : sprites_(sprites), font_(font), batch_(batch) {}

  // Canvas point (x, y) lands at origin + axisX * x + axisY * y.
  void SetPlane(Vec3 origin, Vec3 axisX, Vec3 axisY);

  // `tint` multiplies the image's colour (pressed and disabled buttons).
  void DrawImage(const eng::Image& image, const UiFrame& frame, Vec4 tint = Vec4(1.0f));
  // Centred vertically in the frame, aligned by Text::align; a line too wide for the frame
  // is drawn smaller until it fits.
  void DrawText(const eng::Text& text, const UiFrame& frame);
  // A sprite by name between two canvas points (the same rules as an Image).
  void DrawSprite(std::string_view name, Vec2 min, Vec2 max, Vec4 color,
                  eng::FillMethod fill = eng::FillMethod::None, float amount = 1.0f);
  void DrawLabel(std::string_view text, float size, Vec2 min, Vec2 max, Vec4 color, std::string_view align = "center");

private:
  const Sprite& Lookup(std::string_view name) const;
  UiVertex Vertex(Vec2 p, Vec2 uv, Vec4 color, float mode) const;
  void Quad(Vec2 min, Vec2 max, Vec4 uv, Vec4 color, float mode, float clipX);
  void NineSlice(const Sprite& sprite, Vec2 min, Vec2 max, Vec4 color, float clipX);
  void Radial(const Sprite& sprite, Vec2 min, Vec2 max, Vec4 color, float amount);

  const SpriteSheet& sprites_;
  const Font& font_;
  UiBatch& batch_;
  Vec3 origin_{0.0f}, axisX_{1.0f, 0.0f, 0.0f}, axisY_{0.0f, 1.0f, 0.0f};
};

}  // namespace render
