/*
 * Breaks sprites and text into quads or fans in canvas pixels, carries each vertex through the
 * current plane and appends it to the batch. DrawImage and DrawText reduce a frame to its corners
 * and pass on to DrawSprite and DrawLabel; DrawSprite then picks a plain quad, a nine-slice or a
 * radial fan. Nothing reaches GL here: the batch still has to be flushed, and triangles lie in it
 * in call order, so later calls paint over earlier ones unless a depth test decides otherwise.
 */
#include "render/UiPainter.h"

#include "render/Font.h"
#include "render/SpriteSheet.h"

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// An empty line is kept: "a\n\nb" gives three entries, and a trailing newline adds an empty last
// one. The views point into the caller's text.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

// Vertices are transformed as they are added, so this affects later drawing only and must be
// called before a canvas's elements.
void UiPainter::SetPlane(Vec3 origin, Vec3 axisX, Vec3 axisY) {
  origin_ = origin;
  axisX_ = axisX;
  axisY_ = axisY;
}

// The fallback relies on the sheet holding a sprite named "panel", so it must be built before
// painting.
const Sprite& UiPainter::Lookup(std::string_view name) const {
  if (name.empty()) return sprites_.Solid();
  const Sprite* s = sprites_.Find(name);
  return s ? *s : sprites_.Panel();
}

UiVertex UiPainter::Vertex(Vec2 p, Vec2 uv, Vec4 color, float mode) const {
  return {origin_ + axisX_ * p.x + axisY_ * p.y, uv, color, mode};
}

void UiPainter::Quad(Vec2 min, Vec2 max, Vec4 uv, Vec4 color, float mode, float clipX) {
  if (clipX <= min.x || max.x <= min.x || max.y <= min.y) return;
  // Cuts the texture along with the rectangle, so the picture is not squeezed. For x from 0 to
  // 100, u from 0.2 to 0.6 and clipX 25, u ends at 0.3.
  if (clipX < max.x) {
    uv.z = uv.x + (uv.z - uv.x) * (clipX - min.x) / (max.x - min.x);
    max.x = clipX;
  }
  const UiVertex a = Vertex(min, {uv.x, uv.y}, color, mode), b = Vertex({max.x, min.y}, {uv.z, uv.y}, color, mode);
  const UiVertex c = Vertex(max, {uv.z, uv.w}, color, mode), d = Vertex({min.x, max.y}, {uv.x, uv.w}, color, mode);
  batch_.Triangle(a, b, c);
  batch_.Triangle(a, c, d);
}

void UiPainter::NineSlice(const Sprite& s, Vec2 min, Vec2 max, Vec4 color, float clipX) {
  const Vec4 b = s.border;
  const Vec2 size = max - min;
  // Borders keep their pixel size, shrunk together when the rectangle is smaller.
  const float k = std::min({1.0f, b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.0f, b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.0f});
  // With borders of 20 and 20 in a width of 30, k is 0.75 and each takes 15. The middle column is
  // then empty and Quad drops it. One k serves both axes, so corners keep their shape.
  const float xs[4] = {min.x, min.x + b.x * k, max.x - b.z * k, max.x};
  const float ys[4] = {min.y, min.y + b.y * k, max.y - b.w * k, max.y};
  const Vec4 uv = s.cell.uv;
  // Texture step per sprite pixel. The borders are sampled in full even when k draws them smaller.
  const float du = (uv.z - uv.x) / static_cast<float>(s.cell.width), dv = (uv.w - uv.y) / static_cast<float>(s.cell.height);
  const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
  const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color, 0.0f, clipX);
}

void UiPainter::Radial(const Sprite& s, Vec2 min, Vec2 max, Vec4 color, float amount) {
  const Vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
  if (half.x <= 0.0f || half.y <= 0.0f || amount <= 0.0f) return;
  const Vec4 uv = s.cell.uv;
  auto uvAt = [&](Vec2 p) {
    const Vec2 t = (p - min) / (max - min);
    return Vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
  };
  // The rectangle's edge in a direction clockwise from straight up.
  auto edgeAt = [&](float a) {
    // With y downward, straight up is (0, -1). The nearer of the side and the top or bottom edge
    // is hit first; the large stand-by distance avoids dividing by almost zero.
    const Vec2 dir(std::sin(a), -std::cos(a));
    const float t = std::min(std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e9f,
                             std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e9f);
    return c + dir * t;
  };
  const float end = std::min(amount, 1.0f) * 2.0f * kPi;
  // Angle from straight up to the top right corner. Each corner the sweep passes becomes a fan
  // point, or a triangle would cut straight across it. For a square at amount 0.5 the angles are
  // 0, 45, 135 and 180 degrees, making three triangles.
  const float corner = std::atan2(half.x, half.y);
  std::vector<float> angles{0.0f};
  for (float a : {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner})
    if (a < end) angles.push_back(a);
  angles.push_back(end);
  const UiVertex center = Vertex(c, uvAt(c), color, 0.0f);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    const Vec2 p0 = edgeAt(angles[i]), p1 = edgeAt(angles[i + 1]);
    batch_.Triangle(center, Vertex(p0, uvAt(p0), color, 0.0f), Vertex(p1, uvAt(p1), color, 0.0f));
  }
}

void UiPainter::DrawSprite(std::string_view name, Vec2 min, Vec2 max, Vec4 color, eng::FillMethod fill, float amount) {
  const Sprite& s = Lookup(name);
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (fill == eng::FillMethod::Radial) {
    Radial(s, min, max, color, amount);
    return;
  }
  // Without a horizontal fill the limit lies beyond the right edge, so nothing is cut.
  const float clipX = fill == eng::FillMethod::Horizontal ? min.x + (max.x - min.x) * amount : max.x + 1.0f;
  if (fill == eng::FillMethod::Horizontal && amount <= 0.0f) return;
  if (s.border != Vec4(0.0f)) {
    NineSlice(s, min, max, color, clipX);
  } else {
    Quad(min, max, s.cell.uv, color, 0.0f, clipX);
  }
}

void UiPainter::DrawImage(const eng::Image& image, const UiFrame& frame, Vec4 tint) {
  DrawSprite(image.sprite, frame.Min(), frame.Max(), image.color * tint, image.Fill(), image.fillAmount);
}

void UiPainter::DrawLabel(std::string_view text, float size, Vec2 min, Vec2 max, Vec4 color, std::string_view align) {
  if (!font_.IsLoaded() || text.empty() || size <= 0.0f) return;
  const auto lines = Lines(text);
  float widest = 0.0f;
  for (auto line : lines) widest = std::max(widest, font_.LineWidth(line, size));
  const float room = max.x - min.x;
  // Widest 300 in a room of 200 turns size 30 into 20. All lines shrink together, and the metrics
  // below are read after this so that they match the new size.
  if (widest > room && room > 0.0f) {
    size *= room / widest;
    widest = room;
  }
  const float lineHeight = font_.LineHeight(size);
  // The gap below the last line is not part of the block, or the text would sit too high. With
  // line height 24, ascent 16 and descent 4, three lines take 72 - 4 = 68.
  const float block = lineHeight * static_cast<float>(lines.size()) - (lineHeight - font_.Ascent(size) - font_.Descent(size));
  float baseline = min.y + ((max.y - min.y) - block) * 0.5f + font_.Ascent(size);
  std::vector<GlyphQuad> glyphs;
  for (auto line : lines) {
    const float w = font_.LineWidth(line, size);
    // Any align other than "left" or "right" centres the line.
    const float x = align == "left" ? min.x : align == "right" ? max.x - w : (min.x + max.x - w) * 0.5f;
    glyphs.clear();
    font_.LayoutLine(line, size, {x, baseline}, glyphs);
    for (const GlyphQuad& g : glyphs) Quad(g.min, g.max, g.uv, color, 1.0f, g.max.x + 1.0f);
    baseline += lineHeight;
  }
}

void UiPainter::DrawText(const eng::Text& text, const UiFrame& frame) {
  // The font size is in the element's own pixels; the frame's scale carries it.
  DrawLabel(text.text, text.fontSize * std::abs(frame.scale.y), frame.Min(), frame.Max(), text.color, text.align);
}

}  // namespace render
