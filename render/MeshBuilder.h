#pragma once
// Builds flat-shaded low-poly meshes from simple solids. A vertex carries its colour and
// two material weights: `tint` (0 keeps the vertex colour, 1 takes the object's colour)
// and `pattern` (1 draws floor tiles in world space). Normals are not stored: the shader
// takes each face's normal from the screen-space slope of its position.
#include "engine/core/MathUtil.h"

#include <vector>

namespace render {

using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

struct MeshVertex {
  Vec3 position;
  Vec3 color;
  float tint = 0.0f;
  float pattern = 0.0f;
};

// How a solid is coloured.
struct Paint {
  Vec3 color{1.0f};
  float tint = 0.0f;
  float pattern = 0.0f;

  static Paint Fixed(Vec3 c) { return {c, 0.0f, 0.0f}; }
  // Takes the object's colour (white where the object gives none).
  static Paint Tinted(Vec3 c = Vec3(1.0f)) { return {c, 1.0f, 0.0f}; }
};

class MeshBuilder {
public:
  // Applied to the solids added from now on.
  void SetTransform(const Mat4& m) { transform_ = m; }

  void Box(Vec3 min, Vec3 max, const Paint& paint);
  // A round solid standing on `base`: a cylinder, a frustum or (radiusTop 0) a cone.
  void Cylinder(Vec3 base, float radiusBottom, float radiusTop, float height, int segments, const Paint& paint);
  // A low-poly ellipsoid.
  void Sphere(Vec3 center, Vec3 radii, int segments, int rings, const Paint& paint);
  // A convex outline in the XY plane, extruded from z0 to z1.
  void Prism(const std::vector<Vec2>& outline, float z0, float z1, const Paint& paint);

  const std::vector<MeshVertex>& Vertices() const { return vertices_; }
  std::vector<MeshVertex> Take() { return std::move(vertices_); }

private:
  // Adds the triangles of one convex solid, each turned to face away from its centre.
  void AddConvex(const std::vector<Vec3>& triangles, const Paint& paint);

  Mat4 transform_{1.0f};
  std::vector<MeshVertex> vertices_;
};

}  // namespace render
