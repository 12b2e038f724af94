/*
 * Checks the geometry the painter emits without drawing anything: each test paints into a batch,
 * takes the vertices out and measures them as triangles. The atlas, font and sprites are shared by
 * the whole suite, while every test gets a fresh batch and painter. The tests cover radial and
 * horizontal fills, panels cut into nine quads, the fallbacks for unknown and empty sprite names,
 * and text fitted to a frame.
 */
#include "render/UiPainter.h"

#include "render/Font.h"
#include "render/SpriteSheet.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using eng::FillMethod;
using eng::Vec2;
using eng::Vec4;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The atlas, font and pictures, built once for all the painter's tests.
struct Art {
  // The font loads first because the sprite build takes it, and both work on the same atlas.
  // Results are stored, not asserted, so a missing font only skips the text test.
  Art() {
    std::string error;
    fontLoaded = font.Load(kFont, atlas, error);
    built = sprites.Build(atlas, font, error);
  }
  render::AtlasImage atlas{1024, 1024, 6};
  render::Font font;
  render::SpriteSheet sprites;
  bool fontLoaded = false, built = false;
};

// Paints into a batch (no GL context needed until a flush) and reads the triangles back.
class UiPainterTest : public testing::Test {
protected:
  static void SetUpTestSuite() { art = new Art(); }
  static void TearDownTestSuite() {
    delete art;
    art = nullptr;
  }
  // A fatal failure here keeps the test body from running on sprites that were not built.
  void SetUp() override { ASSERT_TRUE(art->built); }
  // Clearing after the copy lets each draw be measured alone; leftover triangles would add to the
  // next area and bounds.
  std::vector<render::UiVertex> Take() {
    std::vector<render::UiVertex> v = batch.Vertices();
    batch.Clear();
    return v;
  }
  // Sums half the absolute cross product of each vertex triple, so winding does not matter but
  // overlapping triangles count twice. (0,0), (200,0), (200,100) gives 20000 / 2 = 10000.
  static float Area(const std::vector<render::UiVertex>& v) {
    float a = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
      const Vec2 p0(v[i].position), p1(v[i + 1].position), p2(v[i + 2].position);
      a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
    }
    return a;
  }
  // Returns the minimum corner in x, y and the maximum in z, w. An empty list yields an inverted
  // box, so callers must rule that out first.
  static Vec4 Bounds(const std::vector<render::UiVertex>& v) {
    Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const auto& p : v) b = Vec4(std::min(b.x, p.position.x), std::min(b.y, p.position.y),
                                     std::max(b.z, p.position.x), std::max(b.w, p.position.y));
    return b;
  }

  static Art* art;
  // These initialisers read the shared art, which works because the suite's set-up runs before any
  // fixture is constructed.
  const render::SpriteSheet& sprites = art->sprites;
  const bool fontLoaded = art->fontLoaded;
  render::UiBatch batch;
  render::UiPainter painter{art->sprites, art->font, batch};
};

Art* UiPainterTest::art = nullptr;

// The fill sweeps clockwise from the top by angle: each quarter of the sweep covers a
// quarter of any rectangle, the covered part only grows, and it never leaves the rectangle.
TEST_F(UiPainterTest, RadialFillSweepsByAngleInsideTheRectangle) {
  const Vec2 lo(10, 20), hi(210, 120);
  const float whole = 200.0f * 100.0f;
  for (float quarter : {0.25f, 0.5f, 0.75f, 1.0f}) {
    painter.DrawSprite("circle", lo, hi, Vec4(1), FillMethod::Radial, quarter);
    EXPECT_NEAR(Area(Take()), whole * quarter, 0.5f) << "amount " << quarter;
  }
  float last = 0.0f;
  // Between the quarters the covered share of a non-square rectangle need not equal the amount, so
  // only growth and bounds are checked here.
  for (int i = 0; i <= 40; ++i) {
    painter.DrawSprite("circle", lo, hi, Vec4(1), FillMethod::Radial, static_cast<float>(i) / 40.0f);
    const auto v = Take();
    const float area = Area(v);
    EXPECT_GE(area, last - 0.01f) << i;
    last = area;
    if (v.empty()) continue;
    const Vec4 b = Bounds(v);
    EXPECT_GE(b.x, lo.x - 1e-3f);
    EXPECT_GE(b.y, lo.y - 1e-3f);
    EXPECT_LE(b.z, hi.x + 1e-3f);
    EXPECT_LE(b.w, hi.y + 1e-3f);
  }
  painter.DrawSprite("circle", lo, hi, Vec4(1), FillMethod::Radial, 0.0f);
  EXPECT_TRUE(Take().empty());
}

TEST_F(UiPainterTest, HorizontalFillCutsTheQuadAndItsTexture) {
  const render::Sprite& s = *sprites.Find("circle");
  painter.DrawSprite("circle", {0, 0}, {200, 50}, Vec4(1), FillMethod::Horizontal, 0.25f);
  const auto v = Take();
  EXPECT_FLOAT_EQ(Bounds(v).z, 50.0f);
  float maxU = 0.0f;
  for (const auto& p : v) maxU = std::max(maxU, p.uv.x);
  // The texture must be cut, not squeezed: at 0.25 the largest u lies a quarter of the way across
  // the cell.
  EXPECT_NEAR(maxU, s.cell.uv.x + (s.cell.uv.z - s.cell.uv.x) * 0.25f, 1e-6f);
  painter.DrawSprite("circle", {0, 0}, {200, 50}, Vec4(1), FillMethod::Horizontal, 0.0f);
  EXPECT_TRUE(Take().empty());
  painter.DrawSprite("circle", {0, 0}, {200, 50}, Vec4(1), FillMethod::Horizontal, 1.7f);  // over-full reads as full
  EXPECT_FLOAT_EQ(Bounds(Take()).z, 200.0f);
}

TEST_F(UiPainterTest, PanelsKeepTheirCornersAtAnySize) {
  const float border = sprites.Panel().border.x;
  painter.DrawSprite("panel", {0, 0}, {400, 300}, Vec4(1));
  auto v = Take();
  // Nine quads of two triangles each make 54 vertices.
  ASSERT_EQ(v.size(), 9u * 6u);
  EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, border);  // the top-left corner quad
  painter.DrawSprite("panel", {0, 0}, {20, 300}, Vec4(1));     // narrower than two borders
  v = Take();
  // Two full borders do not fit in 20, so each corner gets half the width, 10.
  EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 10.0f);
  EXPECT_FLOAT_EQ(Bounds(v).z, 20.0f);
}

TEST_F(UiPainterTest, UnknownSpritesDrawThePanelAndAnEmptyOneASolidRectangle) {
  painter.DrawSprite("no-such-icon", {0, 0}, {100, 100}, Vec4(1));
  EXPECT_EQ(Take().size(), 9u * 6u);
  painter.DrawSprite("", {0, 0}, {100, 100}, {0.2f, 0.4f, 0.6f, 1.0f});
  const auto v = Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].uv, Vec2(sprites.Solid().cell.uv));
  EXPECT_EQ(v[0].color, Vec4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(UiPainterTest, TextStaysInsideANarrowRectangle) {
  if (!fontLoaded) GTEST_SKIP() << "DejaVuSans is not installed (fonts-dejavu-core)";
  eng::Scene scene;
  auto& o = scene.CreateObject("Label");
  auto& text = o.AddComponent<eng::Text>();
  text.text = "A long price label";
  text.fontSize = 40.0f;
  // The frame spans x from 100 to 100 + 120 = 220, which the checks below rely on.
  eng::UiFrame frame{{100, 100}, {1, 1}, {120, 60}};
  painter.DrawText(text, frame);
  // Glyph quads carry a few pixels of distance-field margin beyond the ink.
  const float margin = render::Font::kSdfPadding * text.fontSize / render::Font::kBakeSize;
  const Vec4 b = Bounds(Take());
  EXPECT_GE(b.x, 100.0f - margin);
  EXPECT_LE(b.z, 220.0f + margin);
  EXPECT_GT(b.z - b.x, 100.0f);  // shrunk to fit, not to nothing
  text.text = std::string(1, '7');  // not = "7": GCC 12 warns falsely (-Wrestrict) on that
  text.align = "right";
  painter.DrawText(text, frame);
  // One digit is far narrower than the frame, so ending near 220 shows the right alignment took
  // effect.
  EXPECT_NEAR(Bounds(Take()).z, 220.0f, 6.0f);
}

}  // namespace
