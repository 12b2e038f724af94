#pragma once
// A small painting surface for the interface icons: shapes given as signed distances
// (pixels, negative inside) are filled with smooth edges and laid over each other.
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace render {

using eng::Vec2;
using eng::Vec4;

class IconCanvas {
public:
  using Shape = std::function<float(Vec2 p)>;

  IconCanvas(int width, int height);

  // Lays `color` (straight alpha) over the canvas inside the shape.
  void Fill(const Shape& shape, Vec4 color);
  // Fills the shape grown by `outline` pixels in `outlineColor`, then the shape itself.
  void FillOutlined(const Shape& shape, Vec4 color, float outline, Vec4 outlineColor);
  // Clears the canvas inside the shape (holes).
  void Erase(const Shape& shape);
  // Lays a coverage bitmap (one byte a pixel) centred on `center`.
  void Stamp(const std::vector<uint8_t>& coverage, int width, int height, Vec2 center, Vec4 color);
  // Per pixel: colour and alpha from a function of the pixel centre.
  void Paint(const std::function<Vec4(Vec2 p)>& color);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Premultiplied RGBA bytes, rows top to bottom.
  std::vector<uint8_t> Rgba() const;

  static Shape Circle(Vec2 center, float radius);
  static Shape RoundRect(Vec2 min, Vec2 max, float radius);
  static Shape Segment(Vec2 a, Vec2 b, float halfWidth);
  static Shape Polyline(std::vector<Vec2> points, float halfWidth);
  // Any simple polygon, convex or not.
  static Shape Polygon(std::vector<Vec2> points);
  static Shape Ring(Vec2 center, float radius, float halfWidth);
  // Part of a ring from `fromDeg` to `toDeg`, angles clockwise from straight up.
  static Shape Arc(Vec2 center, float radius, float halfWidth, float fromDeg, float toDeg);
  static Shape Union(Shape a, Shape b);
  static Shape Intersect(Shape a, Shape b);
  static Shape Grow(Shape s, float by);

private:
  void Blend(size_t index, Vec4 premultiplied);

  int width_, height_;
  std::vector<Vec4> pixels_;  // premultiplied
};

}  // namespace render
