#pragma once
// Where interface elements sit, and what a point of the screen lands on. A Canvas roots a
// tree of objects; each object with an eng::Rect is placed inside its parent's rectangle
// (anchor: a point of the parent, 0,0 its top left; pivot: the point of the element put
// there; then anchoredPosition pixels, +y downward). Objects without a Rect take their
// parent's rectangle. An element's local scale scales it (and what it holds) about its pivot.
//
// Screen-space canvases cover the screen. Their pixels are reference pixels: the short
// side of the screen is kReferenceShortSide of them, whatever the device, so a layout made
// for 1280x720 fits a phone held either way.
#include "engine/core/MathUtil.h"

#include <functional>
#include <vector>

namespace eng {

class Button;
class Canvas;
class GameObject;
class Scene;

constexpr float kReferenceShortSide = 720.0f;
// Screen pixels per reference pixel.
float HudScale(Vec2 screenSize);

// An element's rectangle: its local point p (0..size, y down) lies at origin + p * scale
// in the canvas's space (screen pixels for screen-space canvases).
struct UiFrame {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  Vec2 size{0.0f};

  Vec2 Map(Vec2 local) const { return origin + local * scale; }
  Vec2 Min() const { return glm::min(origin, Map(size)); }
  Vec2 Max() const { return glm::max(origin, Map(size)); }
  bool Contains(Vec2 p) const;
};

// The whole screen, in reference pixels.
UiFrame ScreenFrame(Vec2 screenSize);
// The part of the screen the screen-space interface is laid out in: the whole screen less
// the safe-area insets the platform set in the scene's input, in reference pixels (the
// scale stays the whole screen's).
UiFrame SafeScreenFrame(const eng::Scene& scene, Vec2 screenSize);
// A rectangle of `size` placed in `parent` by the Rect rules (with `scale` about its pivot).
UiFrame PlaceFrame(const UiFrame& parent, Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size,
                   Vec2 scale = Vec2(1.0f));
// The frame of `object` inside `parent` (the frame of its parent object).
UiFrame ChildFrame(const UiFrame& parent, const eng::GameObject& object);

// Canvases that are not inside another canvas, active in the scene, in drawing order
// (sortOrder, then scene order).
std::vector<const eng::Canvas*> RootCanvases(const eng::Scene& scene, bool worldSpace);

// Visits the canvas's active descendants (not the canvas object itself), parents before
// their children, with the frame of each.
void VisitCanvas(const eng::GameObject& canvasObject, const UiFrame& root,
                 const std::function<void(const eng::GameObject&, const UiFrame&)>& visit);

// The topmost button of the screen-space canvases under a screen point; null if none.
eng::Button* ButtonAt(const eng::Scene& scene, Vec2 screenSize, Vec2 point);
// Whether a drawn element of the screen-space canvases (an image: a panel, an icon, a
// button) lies under a screen point.
bool InterfaceAt(const eng::Scene& scene, Vec2 screenSize, Vec2 point);

}  // namespace eng
