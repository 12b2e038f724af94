/*
 * Builds solids as loose triangles and collects them in one vertex list. Each shape function
 * gathers its triangles in local space without caring about their winding, then passes them to
 * AddConvex, which turns them outwards, applies the current transform and appends them with the
 * paint's values. This relies on every solid being convex, so a hollow or bent form has to be made
 * from several solids.
 */
#include "render/MeshBuilder.h"

#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Splits along the a-c diagonal; the corners must go round the edge in order, or the two halves
// overlap.
void Quad(std::vector<Vec3>& t, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  t.insert(t.end(), {a, b, c, a, c, d});
}

}  // namespace

void MeshBuilder::AddConvex(const std::vector<Vec3>& triangles, const Paint& paint) {
  if (triangles.empty()) return;
  // The mean of the corners lies inside a convex solid. Corners used by several triangles count
  // several times, which shifts the point but keeps it inside.
  Vec3 center(0.0f);
  for (const Vec3& p : triangles) center += p;
  center /= static_cast<float>(triangles.size());
  // Outward faces wind one way once projected, so the renderer can cull the back faces.
  // A mirroring transform turns the winding over; undo that here.
  const bool mirrored = glm::determinant(Mat4(transform_)) < 0.0f;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vec3 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    const Vec3 n = glm::cross(b - a, c - a);
    // A normal pointing towards the centre means the face is wound inwards; swapping two corners
    // reverses it.
    if (glm::dot(n, (a + b + c) / 3.0f - center) < 0.0f) std::swap(b, c);
    if (mirrored) std::swap(b, c);
    for (const Vec3& p : {a, b, c})
      vertices_.push_back({Vec3(transform_ * Vec4(p, 1.0f)), paint.color, paint.tint, paint.pattern});
  }
}

void MeshBuilder::Box(Vec3 lo, Vec3 hi, const Paint& paint) {
  std::vector<Vec3> t;
  const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Quad(t, p[0], p[1], p[2], p[3]);  // -z
  Quad(t, p[5], p[4], p[7], p[6]);  // +z
  Quad(t, p[4], p[0], p[3], p[7]);  // -x
  Quad(t, p[1], p[5], p[6], p[2]);  // +x
  Quad(t, p[3], p[2], p[6], p[7]);  // +y
  Quad(t, p[4], p[5], p[1], p[0]);  // -y
  AddConvex(t, paint);
}

void MeshBuilder::Cylinder(Vec3 base, float r0, float r1, float height, int segments, const Paint& paint) {
  std::vector<Vec3> t;
  const Vec3 top = base + Vec3(0.0f, height, 0.0f);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 d0(std::sin(a0), 0.0f, std::cos(a0)), d1(std::sin(a1), 0.0f, std::cos(a1));
    const Vec3 b0 = base + d0 * r0, b1 = base + d1 * r0;
    const Vec3 t0 = top + d0 * r1, t1 = top + d1 * r1;
    // A top radius of 0 makes t0 and t1 the same point, so a cone gets one triangle per side and
    // no lid.
    if (r1 > 0.0f) {
      Quad(t, b0, b1, t1, t0);
      t.insert(t.end(), {top, t0, t1});
    } else {
      t.insert(t.end(), {b0, b1, top});
    }
    // Likewise, a bottom radius of 0 needs no floor.
    if (r0 > 0.0f) t.insert(t.end(), {base, b1, b0});
  }
  AddConvex(t, paint);
}

void MeshBuilder::Sphere(Vec3 center, Vec3 radii, int segments, int rings, const Paint& paint) {
  std::vector<Vec3> t;
  auto point = [&](int ring, int seg) {
    // Ring 0 is the top pole and ring `rings` the bottom one. At least 2 rings are needed, since 1
    // would join the poles with no width between them.
    const float v = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float u = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return center + radii * Vec3(std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u));
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      // At the top pole a and b coincide, at the bottom one c and d do, so half of the quad would
      // have no area and is left out.
      if (r == 0) {
        t.insert(t.end(), {a, c, d});
      } else if (r == rings - 1) {
        t.insert(t.end(), {a, b, d});
      } else {
        Quad(t, a, b, c, d);
      }
    }
  }
  AddConvex(t, paint);
}

void MeshBuilder::Prism(const std::vector<Vec2>& outline, float z0, float z1, const Paint& paint) {
  if (outline.size() < 3) return;
  std::vector<Vec3> t;
  const size_t n = outline.size();
  // Both caps are fans from the first point. A pentagon gets 3 triangles per cap and 10 for its
  // walls, 16 in all.
  for (size_t i = 1; i + 1 < n; ++i) {
    t.insert(t.end(), {Vec3(outline[0], z0), Vec3(outline[i], z0), Vec3(outline[i + 1], z0)});
    t.insert(t.end(), {Vec3(outline[0], z1), Vec3(outline[i + 1], z1), Vec3(outline[i], z1)});
  }
  for (size_t i = 0; i < n; ++i) {
    // The modulo joins the last point back to the first, closing the wall.
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    Quad(t, Vec3(a, z0), Vec3(b, z0), Vec3(b, z1), Vec3(a, z1));
  }
  AddConvex(t, paint);
}

}  // namespace render
