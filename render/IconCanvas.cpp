/*
 * Paints icons in memory by asking a distance function about pixel centres. Shapes are built by
 * the static functions, combined or grown by wrapping one function in another, and then handed to
 * Fill or Erase, which turn distance into coverage. Painted colours are multiplied by their alpha
 * and laid over what is there, so call order is layer order. Rgba converts the float pixels to
 * bytes at the end.
 */
#include "render/IconCanvas.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // The nearest point is held between the two ends, which rounds the caps. Equal ends give t = 0
  // instead of a division by zero.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// The edge is spread over one pixel: distance -0.5 is fully covered, 0 is half covered and 0.5 is
// empty.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

}  // namespace

IconCanvas::IconCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), Vec4(0.0f)) {}

// Half-transparent white (0.5, 0.5, 0.5, 0.5) over opaque black gives (0.5, 0.5, 0.5, 1).
void IconCanvas::Blend(size_t i, Vec4 src) { pixels_[i] = src + pixels_[i] * (1.0f - src.a); }

void IconCanvas::Fill(const Shape& shape, Vec4 color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float c = Coverage(shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
      if (c <= 0.0f) continue;
      const float a = color.a * c;
      Blend(static_cast<size_t>(y * width_ + x), Vec4(eng::Vec3(color) * a, a));
    }
}

void IconCanvas::FillOutlined(const Shape& shape, Vec4 color, float outline, Vec4 outlineColor) {
  // The outline is a full larger shape underneath, so a translucent `color` lets `outlineColor`
  // show through.
  Fill(Grow(shape, outline), outlineColor);
  Fill(shape, color);
}

void IconCanvas::Erase(const Shape& shape) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float c = Coverage(shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
      // Colour and alpha shrink together, which keeps the pixel premultiplied.
      pixels_[static_cast<size_t>(y * width_ + x)] *= 1.0f - c;
    }
}

void IconCanvas::Stamp(const std::vector<uint8_t>& coverage, int w, int h, Vec2 center, Vec4 color) {
  // Rounded to whole pixels so the bitmap stays sharp: width 5 around x = 10 starts at 7.5,
  // rounded to 8. Parts beyond the canvas are skipped below.
  const int x0 = static_cast<int>(std::round(center.x - static_cast<float>(w) * 0.5f));
  const int y0 = static_cast<int>(std::round(center.y - static_cast<float>(h) * 0.5f));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      const float a = color.a * static_cast<float>(coverage[static_cast<size_t>(y * w + x)]) / 255.0f;
      if (a > 0.0f) Blend(static_cast<size_t>(py * width_ + px), Vec4(eng::Vec3(color) * a, a));
    }
}

void IconCanvas::Paint(const std::function<Vec4(Vec2 p)>& color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Vec4 c = color(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      if (c.a > 0.0f) Blend(static_cast<size_t>(y * width_ + x), Vec4(eng::Vec3(c) * c.a, c.a));
    }
}

std::vector<uint8_t> IconCanvas::Rgba() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i)
    for (int k = 0; k < 4; ++k)
      out[i * 4 + static_cast<size_t>(k)] =
          static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][k], 0.0f, 1.0f) * 255.0f));
  return out;
}

IconCanvas::Shape IconCanvas::Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}

IconCanvas::Shape IconCanvas::RoundRect(Vec2 min, Vec2 max, float r) {
  const Vec2 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
  return [=](Vec2 p) {
    // q is measured from the inner box left after taking r off each side. For a box from 0 to 10
    // with r = 2, the point (10, 5) gives q = (2, -3) and distance 0, while the corner (10, 10)
    // gives about 0.83, outside the rounding.
    const Vec2 q = glm::abs(p - center) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  };
}

IconCanvas::Shape IconCanvas::Segment(Vec2 a, Vec2 b, float halfWidth) {
  return [=](Vec2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

IconCanvas::Shape IconCanvas::Polyline(std::vector<Vec2> pts, float halfWidth) {
  return [pts = std::move(pts), halfWidth](Vec2 p) {
    // Fewer than two points leave this huge distance, so nothing is painted.
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
    return d - halfWidth;
  };
}

IconCanvas::Shape IconCanvas::Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      d = std::min(d, SegmentDistance(p, pts[j], pts[i]));
      // Each edge crossed by a ray towards +x flips `inside`; an odd count means inside. A
      // horizontal edge fails the first test, so the division never sees a zero height.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return inside ? -d : d;
  };
}

IconCanvas::Shape IconCanvas::Ring(Vec2 c, float r, float halfWidth) {
  return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - halfWidth; };
}

IconCanvas::Shape IconCanvas::Arc(Vec2 c, float r, float halfWidth, float fromDeg, float toDeg) {
  const float a0 = fromDeg * kPi / 180.0f, a1 = toDeg * kPi / 180.0f;
  const Vec2 e0 = c + r * Vec2(std::sin(a0), -std::cos(a0)), e1 = c + r * Vec2(std::sin(a1), -std::cos(a1));
  return [=](Vec2 p) {
    const Vec2 d = p - c;
    float angle = std::atan2(d.x, -d.y);
    // atan2 gives -180 to 180 degrees. For an arc from 200 to 300, a point straight left comes out
    // as -90 and becomes 270, inside the range.
    if (angle < a0) angle += 2.0f * kPi;
    if (angle >= a0 && angle <= a1) return std::abs(glm::length(d) - r) - halfWidth;
    // Beyond the range the nearer end point counts, giving round caps.
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
  };
}

IconCanvas::Shape IconCanvas::Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

IconCanvas::Shape IconCanvas::Intersect(Shape a, Shape b) {
  // Growing this grows both parts and intersects them again, so a corner where they meet stays
  // sharp.
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

IconCanvas::Shape IconCanvas::Grow(Shape s, float by) {
  return [s = std::move(s), by](Vec2 p) { return s(p) - by; };
}

}  // namespace render
