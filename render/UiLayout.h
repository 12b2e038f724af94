#pragma once
// Where interface elements sit. A Canvas roots a tree of objects; each object with an
// eng::Rect is placed inside its parent's rectangle (anchor: a point of the parent, 0,0
// its top left; pivot: the point of the element put there; then anchoredPosition pixels,
// +y downward). Objects without a Rect take their parent's rectangle. An element's local
// scale scales it (and what it holds) about its pivot.
//
// Screen-space canvases cover the screen. Their pixels are reference pixels: the short
// side of the screen is kReferenceShortSide of them, whatever the device, so a layout made
// for 1280x720 fits a phone held either way.
#include "engine/core/MathUtil.h"

#include <functional>
#include <vector>

namespace eng {
class Button;
class Camera;
class Canvas;
class GameObject;
class Scene;
}  // namespace eng

namespace render {

using eng::Vec2;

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
// A world-space canvas's own rectangle, in canvas pixels with its top left at 0,0.
UiFrame WorldCanvasFrame(const eng::GameObject& canvasObject);

// Where a world-space canvas is drawn: the world point of its top left corner and the
// world step of one of its pixels across and down. An unturned canvas faces the camera;
// a turned one lies as it is turned. `standing`: upright (a sign over a thing), not a
// marking on the floor.
struct CanvasPlane {
  eng::Vec3 origin{0.0f};
  eng::Vec3 axisX{0.0f};
  eng::Vec3 axisY{0.0f};
  bool standing = false;
};
// A standing sign that would reach up under one of `topPanels` (the panels along the
// screen's top edge, in screen pixels) while the thing it stands over (its parent) is in
// sight below them comes down on the screen until it is clear of them (and of the
// screen's top edge) by a small gap, though never with its bottom below that thing: no
// panel covers it, and the sign of a machine at the back wall stays in sight on a screen
// held upright. A sign that clears a figure's head (Canvas::clearing) first rises until its
// bottom is above that head, and then comes down no lower than that. It moves along the
// camera's up, so it keeps its size on the screen.
CanvasPlane WorldCanvasPlane(const eng::GameObject& canvasObject, const eng::Camera& camera, Vec2 screenSize,
                             const std::vector<UiFrame>& topPanels);
// Every world-space canvas of the scene as it is drawn this frame, in RootCanvases order.
// Each standing sign starts from WorldCanvasPlane; then, on the screen, one over a thing in
// sight (or kept in sight, level with the screen and not far beyond a side: then drawn
// smaller) slides inside the safe area, and the signs are placed one by one, the highest on the screen first, each
// moved up or down (then also aside) the least that clears it of the signs placed before
// it, of the cook's and the workers' heads and of the panels of the interface. Moves go
// along the camera's right and up, so a sign keeps its size on the screen.
struct LaidCanvas {
  const eng::Canvas* canvas = nullptr;
  CanvasPlane plane;
  UiFrame frame;          // standing signs: where it lies on the screen, in screen pixels
  bool thingInSight = false;  // standing signs: the thing under it is on the screen
};
std::vector<LaidCanvas> LayOutWorldCanvases(const eng::Scene& scene, const eng::Camera& camera, Vec2 screenSize);
// The panels of the screen-space interface that are up along the screen's edges (an
// element right under a canvas, anchored to an edge: drawn, or a slot the page's own
// controls fill), in screen pixels.
std::vector<UiFrame> HudPanels(const eng::Scene& scene, Vec2 screenSize);
// Those anchored to the screen's top edge (the wallet, the gear, the slot of the page's
// full-screen button, the bonus timer when it shows).
std::vector<UiFrame> TopPanels(const eng::Scene& scene, Vec2 screenSize);
// Every drawn panel of the interface that is up (those above and the ad offer, a panel
// opened over the game), in screen pixels.
std::vector<UiFrame> HudPanels(const eng::Scene& scene, Vec2 screenSize);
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

}  // namespace render
