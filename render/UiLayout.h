#pragma once
// How the renderer lays out what it draws over the interface model's frames (engine/ui/UiLayout.h):
// world-space canvases, their signs kept clear of each other and of the screen's panels, and the
// panels along the screen's edges.
#include "engine/core/MathUtil.h"
#include "engine/ui/UiLayout.h"

#include <vector>

namespace eng {
class Camera;
class Canvas;
class GameObject;
class Scene;
}  // namespace eng

namespace render {

using eng::ChildFrame;
using eng::HudScale;
using eng::kReferenceShortSide;
using eng::PlaceFrame;
using eng::RootCanvases;
using eng::SafeScreenFrame;
using eng::ScreenFrame;
using eng::UiFrame;
using eng::Vec2;
using eng::VisitCanvas;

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

}  // namespace render
