#pragma once
// The interface's pictures, painted from code at start. eng::Image::sprite names one:
//
//   "burger" "soda" "fries"          the three foods
//   "money" "coin"                   a banknote, a coin
//   "sound_on" "sound_off"           the sound switch
//   "ad" "play"                      watch-an-ad badge, a play triangle
//   "x2"                             the double-pay badge
//   "arrow"                          a pointer, pointing down
//   "check" "close" "plus"           tick, cross, plus
//   "progress"                       a rounded bar; use it with a horizontal fill
//   "full"                           the "MAX" badge of a full machine
//   "lock" "upgrade" "worker"        locked, upgrade, hire a worker
//   "settings" "timer" "star"        gear, clock, star
//   "clean" "chair" "no_chair"       cleaning sign, a chair, no free chair
//   "circle" "ring" "shadow"         plain round shapes (white, tinted by Image::color)
//   "feet_ring"                      a soft ring round where a figure's feet are
//   "panel"                          a rounded panel that keeps its corners at any size
//
// Image::color multiplies the picture. An empty sprite draws a plain rectangle in
// Image::color; an unknown name draws the rounded "panel" in Image::color.
#include "render/AtlasImage.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class Font;

struct Sprite {
  AtlasCell cell;
  // Nine-slice borders in sprite pixels (left, top, right, bottom); zero stretches.
  eng::Vec4 border{0.0f};
};

class SpriteSheet {
public:
  // Paints every picture into `atlas`; the font supplies the words of a few badges.
  bool Build(AtlasImage& atlas, const Font& font, std::string& error);

  const Sprite* Find(std::string_view name) const;
  const Sprite& Panel() const { return *Find("panel"); }
  // An opaque white cell for plain rectangles.
  const Sprite& Solid() const { return solid_; }
  std::vector<std::string> Names() const;

private:
  std::map<std::string, Sprite, std::less<>> sprites_;
  std::vector<std::string> order_;
  Sprite solid_;
};

}  // namespace render
