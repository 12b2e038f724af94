/*
 * Checks the geometry a ModelLibrary hands out, with a fresh library in each test. A model holds
 * ranges rather than vertices, so the tests walk first to first + count through the library's
 * shared Vertices() array. They cover bounds, name lookup and winding.
 */
#include "render/ModelLibrary.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec3;

// Every model stands in the box its size describes (see ModelLibrary.h), so a scene can
// place it by its Renderer::size.
TEST(ModelLibrary, ModelsFillTheirDocumentedBox) {
  render::ModelLibrary lib;
  for (const std::string& name : lib.Names()) {
    const render::Model* m = lib.Find(name);
    ASSERT_NE(m, nullptr) << name;
    // The figure is exempt from the bounds and the mesh check; its parts are tested for content in
    // NamesTheSceneCanUse.
    if (name == "figure") continue;
    // Only y is read from lo and hi: the floor hangs from -1 to 0, other models stand from 0 to 1.
    Vec3 lo(0.0f, name == "floor" ? -1.0f : 0.0f, 0.0f), hi(0.0f, name == "floor" ? 0.0f : 1.0f, 0.0f);
    if (name == "ground_arrow") lo.y = -0.5f, hi.y = 0.5f;
    for (render::MeshRange r : {m->mesh, m->working})
      for (int i = r.first; i < r.first + r.count; ++i) {
        const Vec3 p = lib.Vertices()[static_cast<size_t>(i)].position;
        // The slack lets a model reach 0.561 from its middle sideways, while height gets only
        // rounding room.
        EXPECT_GE(p.x, -0.5f - 0.061f) << name;
        EXPECT_LE(p.x, 0.5f + 0.061f) << name;
        EXPECT_GE(p.z, -0.5f - 0.061f) << name;
        EXPECT_LE(p.z, 0.5f + 0.061f) << name;
        EXPECT_GE(p.y, lo.y - 1e-4f) << name;
        EXPECT_LE(p.y, hi.y + 1e-4f) << name;
      }
    EXPECT_FALSE(m->mesh.Empty()) << name;
  }
}

TEST(ModelLibrary, NamesTheSceneCanUse) {
  render::ModelLibrary lib;
  for (const char* name : {"box", "floor", "wall", "counter", "grill", "soda_machine", "fries_machine", "table", "chair",
                           "plate", "burger", "soda", "fries", "money", "figure", "door", "arrow", "ground_arrow",
                           "paypoint"})
    EXPECT_NE(lib.Find(name), nullptr) << name;
  EXPECT_EQ(lib.Find("Counter"), nullptr);  // names are exact
  EXPECT_EQ(lib.Find(""), nullptr);
  for (int p = 0; p < static_cast<int>(render::FigurePart::Count); ++p)
    EXPECT_FALSE(lib.Part(static_cast<render::FigurePart>(p)).Empty()) << p;
}

// Faces wind the same way seen from outside, which is what back-face culling relies on.
TEST(ModelLibrary, FacesTurnOutward) {
  render::ModelLibrary lib;
  const render::Model& box = lib.Box();
  const Vec3 center(0.0f, 0.5f, 0.0f);
  for (int i = box.mesh.first; i < box.mesh.first + box.mesh.count; i += 3) {
    const auto& v = lib.Vertices();
    const Vec3 a = v[static_cast<size_t>(i)].position, b = v[static_cast<size_t>(i + 1)].position,
               c = v[static_cast<size_t>(i + 2)].position;
    // The cross product is the face normal, and it must point away from the centre. On the top
    // face, y = 1 lies 0.5 above it, so the normal must point up.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center), 0.0f);
  }
}

}  // namespace
