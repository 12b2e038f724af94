/*
 * Paints the interface's pictures from shapes and text and packs them into the atlas. Icons() is a
 * table of names, pixel sizes, nine-slice borders and paint functions; Build runs each function on
 * a fresh IconCanvas, copies the result into a reserved cell and records it by name. Find and
 * Names read what Build stored, so they have nothing to give before it. Within a paint function
 * the order of calls is the layering: later shapes cover earlier ones.
 */
#include "render/SpriteSheet.h"

#include "render/Font.h"
#include "render/IconCanvas.h"

#include <cmath>
#include <functional>

namespace render {

namespace {

using C = IconCanvas;

constexpr float kPi = 3.14159265358979f;
// Image::color multiplies the picture, so white areas take on the tint itself while ink outlines
// stay dark under any tint.
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kInk{0.16f, 0.12f, 0.12f, 1.0f};
const Vec4 kBun{0.96f, 0.64f, 0.26f, 1.0f};
const Vec4 kRed{0.9f, 0.2f, 0.2f, 1.0f};
const Vec4 kGreen{0.3f, 0.72f, 0.36f, 1.0f};
const Vec4 kGold{1.0f, 0.8f, 0.22f, 1.0f};
const Vec4 kFry{1.0f, 0.84f, 0.3f, 1.0f};
constexpr float kLine = 3.0f;  // outline width of the coloured pictures

// Text that rasterizes to no coverage leaves the canvas as it was.
void Words(C& c, const Font& font, std::string_view text, float height, Vec2 center, Vec4 color, bool outline) {
  int w = 0, h = 0;
  const auto cov = font.Rasterize(text, height, w, h);
  if (cov.empty()) return;
  // The outline is the same coverage stamped in ink at 21 offsets: of the 5 x 5 grid only the four
  // corners (4 + 4 = 8 > 5) are left out, which rounds it. The coloured stamp has to come last to
  // lie on top.
  if (outline)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (dx * dx + dy * dy <= 5) c.Stamp(cov, w, h, center + Vec2(dx, dy), kInk);
  c.Stamp(cov, w, h, center, color);
}

// Shared by both sound pictures, so the speaker stays put when the switch changes. It ends at x =
// 50, leaving the right side for waves or a cross.
void Speaker(C& c) {
  c.FillOutlined(C::Polygon({{16, 38}, {32, 38}, {50, 20}, {50, 76}, {32, 58}, {16, 58}}), kWhite, kLine, kInk);
}

void Chair(C& c, Vec4 color) {
  c.FillOutlined(C::RoundRect({30, 14}, {42, 62}, 3), color, kLine, kInk);
  c.FillOutlined(C::RoundRect({30, 52}, {70, 62}, 3), color, kLine, kInk);
  c.FillOutlined(C::RoundRect({32, 60}, {38, 86}, 2), color, kLine, kInk);
  c.FillOutlined(C::RoundRect({62, 60}, {68, 86}, 2), color, kLine, kInk);
}

struct Icon {
  const char* name;
  int width, height;
  Vec4 border;
  std::function<void(C&, const Font&)> paint;
};

// Coordinates are canvas pixels with y growing downward. The order of the entries becomes the
// order of Names().
std::vector<Icon> Icons() {
  return {
      {"burger", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::RoundRect({14, 66}, {82, 82}, 8), kBun, kLine, kInk);
         c.FillOutlined(C::RoundRect({10, 52}, {86, 67}, 7), {0.45f, 0.24f, 0.13f, 1}, kLine, kInk);
         c.FillOutlined(C::Polygon({{12, 50}, {84, 50}, {74, 62}, {62, 54}, {48, 64}, {34, 54}, {22, 62}}), kGold, 2, kInk);
         c.FillOutlined(C::RoundRect({10, 43}, {86, 52}, 4), {0.4f, 0.78f, 0.26f, 1}, 2, kInk);
         // Only the cap of a large circle is kept: it tops out at y = 70 - 42 = 28 and is cut at y
         // = 46, giving a flat dome about 69 pixels wide.
         c.FillOutlined(C::Intersect(C::Circle({48, 70}, 42), C::RoundRect({0, 0}, {96, 46}, 0)), kBun, kLine, kInk);
         for (Vec2 s : {Vec2(34, 36), Vec2(50, 30), Vec2(64, 37), Vec2(44, 41), Vec2(58, 44)})
           c.Fill(C::RoundRect(s - Vec2(3.5f, 1.8f), s + Vec2(3.5f, 1.8f), 1.8f), {1, 0.95f, 0.8f, 1});
       }},
      {"soda", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Segment({54, 28}, {64, 6}, 3.5f), {1, 0.9f, 0.5f, 1}, 2, kInk);
         c.FillOutlined(C::Polygon({{26, 34}, {70, 34}, {63, 88}, {33, 88}}), kRed, kLine, kInk);
         // The band follows the cup's taper to stay within its sides: at y = 52 the left side is
         // at about 28.3 and the band starts at 29.
         c.Fill(C::Polygon({{29, 52}, {67, 52}, {66, 64}, {30, 64}}), kWhite);
         c.FillOutlined(C::RoundRect({20, 24}, {76, 36}, 5), kWhite, kLine, kInk);
       }},
      {"fries", 96, 96, {}, [](C& c, const Font&) {
         const float xs[] = {30, 39, 48, 57, 66};
         for (int i = 0; i < 5; ++i) {
           // Fries fan out from the middle: the one at x = 30 leans 4.5 pixels left, the one at 66
           // leans 4.5 right. Their tops alternate between y = 14 and 20, and the carton painted
           // afterwards hides their lower ends.
           const float lean = (xs[i] - 48) * 0.25f;
           c.FillOutlined(C::Segment({xs[i], 56}, {xs[i] + lean, 14 + 6.0f * static_cast<float>(i % 2)}, 4), kFry, 2, kInk);
         }
         c.FillOutlined(C::Polygon({{20, 42}, {76, 42}, {68, 88}, {28, 88}}), kRed, kLine, kInk);
         c.Fill(C::Arc({48, 52}, 12, 3, 110, 250), kFry);
       }},
      {"money", 96, 96, {}, [](C& c, const Font& f) {
         c.FillOutlined(C::RoundRect({8, 26}, {88, 74}, 8), kGreen, kLine, kInk);
         c.Fill(C::RoundRect({16, 33}, {80, 67}, 6), {0.5f, 0.85f, 0.5f, 1});
         c.Fill(C::Circle({48, 50}, 14), kGreen);
         Words(c, f, "$", 26, {48, 50}, kWhite, false);
       }},
      {"coin", 96, 96, {}, [](C& c, const Font& f) {
         c.FillOutlined(C::Circle({48, 48}, 38), kGold, kLine, kInk);
         c.Fill(C::Ring({48, 48}, 30, 2.5f), {0.85f, 0.6f, 0.1f, 1});
         Words(c, f, "$", 44, {48, 48}, {0.85f, 0.58f, 0.08f, 1}, false);
       }},
      {"sound_on", 96, 96, {}, [](C& c, const Font&) {
         Speaker(c);
         // Arc angles are degrees clockwise from the top, so 40 to 140 is centred on 90, facing
         // right.
         c.FillOutlined(C::Arc({50, 48}, 16, 4, 40, 140), kWhite, kLine, kInk);
         c.FillOutlined(C::Arc({50, 48}, 30, 4, 35, 145), kWhite, kLine, kInk);
       }},
      {"sound_off", 96, 96, {}, [](C& c, const Font&) {
         Speaker(c);
         // The strokes are joined before outlining so that the ink follows the whole cross;
         // outlined one by one, the second would draw its edge across the first.
         c.FillOutlined(C::Union(C::Segment({62, 36}, {84, 60}, 5), C::Segment({84, 36}, {62, 60}, 5)), kWhite, kLine, kInk);
       }},
      {"ad", 96, 96, {}, [](C& c, const Font& f) {
         c.FillOutlined(C::RoundRect({8, 20}, {88, 76}, 12), kWhite, kLine, kInk);
         c.Fill(C::Polygon({{20, 34}, {38, 48}, {20, 62}}), kRed);
         Words(c, f, "AD", 34, {60, 48}, kInk, false);
       }},
      {"play", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Polygon({{30, 18}, {80, 48}, {30, 78}}), kWhite, kLine, kInk);
       }},
      {"x2", 96, 96, {}, [](C& c, const Font& f) {
         c.FillOutlined(C::Circle({48, 48}, 40), {0.98f, 0.55f, 0.15f, 1}, kLine, kInk);
         Words(c, f, "x2", 46, {48, 47}, kWhite, true);
       }},
      {"arrow", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Polygon({{36, 8}, {60, 8}, {60, 46}, {80, 46}, {48, 88}, {16, 46}, {36, 46}}), kWhite, kLine, kInk);
       }},
      {"check", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Polyline({{20, 50}, {40, 70}, {76, 28}}, 7), kWhite, kLine, kInk);
       }},
      {"close", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Union(C::Segment({26, 26}, {70, 70}, 7), C::Segment({70, 26}, {26, 70}, 7)), kWhite, kLine, kInk);
       }},
      {"plus", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Union(C::Segment({48, 20}, {48, 76}, 8), C::Segment({20, 48}, {76, 48}, 8)), kWhite, kLine, kInk);
       }},
      {"progress", 64, 32, {16, 16, 16, 16}, [](C& c, const Font&) {
         // The rounded ends reach 1 + 14 = 15 pixels in, inside the 16-pixel borders, so
         // stretching leaves them round. Top and bottom borders together take up the full height
         // of 32.
         c.Fill(C::RoundRect({1, 1}, {63, 31}, 14), kWhite);
       }},
      {"full", 96, 96, {}, [](C& c, const Font& f) {
         c.FillOutlined(C::RoundRect({4, 26}, {92, 70}, 12), kRed, kLine, kInk);
         Words(c, f, "MAX", 34, {48, 48}, kWhite, false);
       }},
      {"lock", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Arc({48, 40}, 17, 5, -90, 90), {0.75f, 0.77f, 0.8f, 1}, kLine, kInk);
         // The legs carry on from the arc's ends at x = 48 - 17 = 31 and 48 + 17 = 65. The body
         // painted next covers their feet.
         c.FillOutlined(C::Union(C::Segment({31, 40}, {31, 50}, 5), C::Segment({65, 40}, {65, 50}, 5)), {0.75f, 0.77f, 0.8f, 1}, kLine, kInk);
         c.FillOutlined(C::RoundRect({22, 46}, {74, 86}, 8), kGold, kLine, kInk);
         c.Fill(C::Union(C::Circle({48, 62}, 6), C::RoundRect({45, 62}, {51, 76}, 2)), kInk);
       }},
      {"upgrade", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Circle({48, 48}, 40), kGreen, kLine, kInk);
         c.FillOutlined(C::Polygon({{48, 16}, {74, 46}, {58, 46}, {58, 78}, {38, 78}, {38, 46}, {22, 46}}), kWhite, 2, kInk);
       }},
      {"worker", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::RoundRect({18, 58}, {78, 96}, 22), {0.3f, 0.6f, 0.9f, 1}, kLine, kInk);
         c.Fill(C::Polygon({{40, 58}, {56, 58}, {48, 72}}), kWhite);
         c.FillOutlined(C::Circle({48, 44}, 16), {0.98f, 0.8f, 0.64f, 1}, kLine, kInk);
         c.FillOutlined(C::Union(C::RoundRect({32, 14}, {64, 32}, 3), C::Circle({48, 14}, 14)), kWhite, kLine, kInk);
       }},
      {"settings", 96, 96, {}, [](C& c, const Font&) {
         std::vector<Vec2> gear;
         for (int i = 0; i < 32; ++i) {
           const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / 32.0f;
           // Points go in pairs, two at radius 40 and then two at 30, so 32 points make eight
           // teeth. Points 0 and 1, at 5.6 and 16.9 degrees, form the first tooth's flat top.
           const float r = (i / 2) % 2 == 0 ? 40.0f : 30.0f;
           gear.push_back(Vec2(48 + r * std::sin(a), 48 - r * std::cos(a)));
         }
         c.FillOutlined(C::Polygon(gear), kWhite, kLine, kInk);
         c.Fill(C::Circle({48, 48}, 14), kInk);
         // Erasing must follow the ink disc: it cuts the hub out to radius 10 and leaves a ring of
         // ink from 10 to 14.
         c.Erase(C::Circle({48, 48}, 10));
       }},
      {"timer", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Circle({48, 50}, 38), kWhite, kLine, kInk);
         c.Fill(C::Ring({48, 50}, 32, 3), kInk);
         c.Fill(C::Polyline({{48, 28}, {48, 50}, {64, 58}}, 4), kInk);
         c.FillOutlined(C::RoundRect({40, 4}, {56, 12}, 3), kWhite, 2, kInk);
       }},
      {"star", 96, 96, {}, [](C& c, const Font&) {
         std::vector<Vec2> star;
         for (int i = 0; i < 10; ++i) {
           const float a = 2.0f * kPi * static_cast<float>(i) / 10.0f;
           const float r = i % 2 == 0 ? 42.0f : 18.0f;
           // The centre sits at y = 52 because a five-pointed star reaches 42 up but only 42 *
           // cos(36°), about 34, down. It spans y = 10 to 86, which is centred on the canvas.
           star.push_back(Vec2(48 + r * std::sin(a), 52 - r * std::cos(a)));
         }
         c.FillOutlined(C::Polygon(star), kGold, kLine, kInk);
       }},
      {"clean", 96, 96, {}, [](C& c, const Font&) {
         c.FillOutlined(C::Segment({70, 8}, {46, 52}, 4.5f), {0.7f, 0.45f, 0.25f, 1}, kLine, kInk);
         c.FillOutlined(C::Polygon({{30, 48}, {60, 58}, {54, 90}, {12, 76}}), kFry, kLine, kInk);
         for (Vec2 s : {Vec2(76, 40), Vec2(84, 68), Vec2(22, 24)}) {
           c.Fill(C::Polygon({s + Vec2(0, -10), s + Vec2(3, -3), s + Vec2(10, 0), s + Vec2(3, 3), s + Vec2(0, 10),
                              s + Vec2(-3, 3), s + Vec2(-10, 0), s + Vec2(-3, -3)}),
                  kWhite);
         }
       }},
      {"chair", 96, 96, {}, [](C& c, const Font&) { Chair(c, kWhite); }},
      {"no_chair", 96, 96, {}, [](C& c, const Font&) {
         Chair(c, kWhite);
         c.Fill(C::Ring({48, 50}, 38, 6), kRed);
         // The slash ends about 36.8 pixels from the ring's centre, close enough to the radius of
         // 38 to join it.
         c.Fill(C::Segment({22, 76}, {74, 24}, 6), kRed);
       }},
      {"buy", 96, 96, {}, [](C& c, const Font&) {
         // A shopping cart.
         c.FillOutlined(C::Polyline({{8, 18}, {20, 18}, {30, 64}, {76, 64}}, 4), kWhite, kLine, kInk);
         c.FillOutlined(C::Polygon({{24, 28}, {86, 28}, {78, 56}, {30, 56}}), kGold, kLine, kInk);
         c.FillOutlined(C::Circle({36, 78}, 7), kWhite, kLine, kInk);
         c.FillOutlined(C::Circle({70, 78}, 7), kWhite, kLine, kInk);
       }},
      {"stand_here", 128, 128, {}, [](C& c, const Font&) {
         // A floor marking: a dashed ring around two footprints.
         for (int i = 0; i < 12; ++i) {
           // Each dash covers 20 of its 30 degrees: 4 to 24, then 34 to 54, and finally 334 to
           // 354, so none crosses the full turn.
           const float from = 30.0f * static_cast<float>(i) + 4.0f;
           c.Fill(C::Arc({64, 64}, 56, 5, from, from + 20.0f), kWhite);
         }
         for (float x : {50.0f, 78.0f}) {
           // The left print sits 8 pixels higher than the right, as in a step.
           const float y = x < 64.0f ? 60.0f : 68.0f;
           c.Fill(C::RoundRect({x - 9, y - 22}, {x + 9, y + 8}, 9), kWhite);
           c.Fill(C::RoundRect({x - 7, y + 12}, {x + 7, y + 26}, 7), kWhite);
         }
       }},
      {"circle", 96, 96, {}, [](C& c, const Font&) { c.Fill(C::Circle({48, 48}, 46), kWhite); }},
      {"ring", 96, 96, {}, [](C& c, const Font&) { c.Fill(C::Ring({48, 48}, 42, 4), kWhite); }},
      {"shadow", 64, 64, {}, [](C& c, const Font&) {
         c.Paint([](Vec2 p) {
           const float r = glm::length(p - Vec2(32, 32)) / 31.0f;
           // Alpha falls smoothly from 1 in the middle through about 0.65 at half radius to 0 at
           // 31 pixels, just inside the cell's edge. The test also keeps pow from a negative base,
           // which would give NaN.
           const float a = r >= 1.0f ? 0.0f : std::pow(1.0f - r * r, 1.5f);
           return Vec4(1, 1, 1, a);
         });
       }},
      {"feet_ring", 96, 96, {}, [](C& c, const Font&) {
         // Where the player's feet are: a soft bright edge about radius 44 over a faint disc.
         c.Paint([](Vec2 p) {
           const float d = glm::length(p - Vec2(48, 48));
           // Alpha is full from radius 40 to 44 and fades as a bell curve beyond: at 46.5, edge is
           // 1 and alpha about 0.37. Inside, it never drops below 0.18.
           const float edge = std::max(0.0f, std::abs(d - 42.0f) - 2.0f) / 2.5f;
           const float a = d >= 47.5f ? 0.0f : std::max(std::exp(-edge * edge), d < 42.0f ? 0.18f : 0.0f);
           return Vec4(1, 1, 1, a);
         });
       }},
      {"panel", 64, 64, {20, 20, 20, 20}, [](C& c, const Font&) {
         // Corners end 17 pixels in, within the 20-pixel borders, so only the plain middle
         // stretches.
         c.Fill(C::RoundRect({1, 1}, {63, 63}, 16), kWhite);
       }},
  };
}

}  // namespace

// Panel() dereferences what Find returns, so it may be used only after this has returned true. On
// failure, the sprites already placed stay registered.
bool SpriteSheet::Build(AtlasImage& atlas, const Font& font, std::string& error) {
  if (!atlas.Reserve(8, 8, solid_.cell)) {
    error = "the interface atlas is too small";
    return false;
  }
  const std::vector<uint8_t> white(8 * 8 * 4, 255);
  atlas.Put(solid_.cell, white.data());
  // Sample the middle of the solid cell only, so filtering never reaches its edge.
  const Vec4 uv = solid_.cell.uv, mid((uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f, (uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f);
  // Both ends of the rectangle now coincide: uv (0.2, 0.4, 0.3, 0.5) becomes (0.25, 0.45, 0.25,
  // 0.45). Put has already been given the cell as reserved.
  solid_.cell.uv = mid;

  for (const Icon& icon : Icons()) {
    IconCanvas canvas(icon.width, icon.height);
    icon.paint(canvas, font);
    Sprite s;
    if (!atlas.Reserve(icon.width, icon.height, s.cell)) {
      error = "the interface atlas has no room left for the icons";
      return false;
    }
    atlas.Put(s.cell, canvas.Rgba().data());
    s.border = icon.border;
    // Names in the table must be unique: a repeated one would replace the earlier sprite here yet
    // be listed twice in order_.
    sprites_[icon.name] = s;
    order_.push_back(icon.name);
  }
  return true;
}

// The map's transparent comparison looks up the string_view without building a string. An unknown
// name gives null; a returned pointer stays good as entries are added, since map nodes do not
// move.
const Sprite* SpriteSheet::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

// Returns a copy in table order, where the map itself would give sorted names.
std::vector<std::string> SpriteSheet::Names() const { return order_; }

}  // namespace render
