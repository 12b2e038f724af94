/*
 * Turns trees of interface objects into rectangles and tests screen points against them. A root
 * frame is handed down the tree, and each child's frame is worked out from its parent's before its
 * own children are visited. The two point queries run this walk over the screen-space root
 * canvases in drawing order. Nothing is cached, so each query lays the interface out again.
 */
#include "engine/ui/UiLayout.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

#include <algorithm>

namespace eng {

// A 1080x1920 screen gives 1080 / 720 = 1.5. An empty screen gives 1, which keeps the divisions by
// this scale finite.
float HudScale(Vec2 screenSize) {
  const float shortSide = std::min(screenSize.x, screenSize.y);
  return shortSide > 0.0f ? shortSide / kReferenceShortSide : 1.0f;
}

// The edges count as inside, so a point on a shared edge lies in both neighbours.
bool UiFrame::Contains(Vec2 p) const {
  const Vec2 lo = Min(), hi = Max();
  return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

UiFrame ScreenFrame(Vec2 screenSize) {
  const float s = HudScale(screenSize);
  return {Vec2(0.0f), Vec2(s), screenSize / s};
}

UiFrame SafeScreenFrame(const eng::Scene& scene, Vec2 screenSize) {
  const eng::ScreenInsets& safe = scene.GetInput().safeArea;
  const float s = HudScale(screenSize);
  const Vec2 topLeft(std::max(0.0f, safe.left), std::max(0.0f, safe.top));
  const Vec2 bottomRight(std::max(0.0f, safe.right), std::max(0.0f, safe.bottom));
  // Insets are screen pixels, so they come off before the division: 1080x1920 with 60 at the top
  // gives a size of 720x1240. Negative insets count as 0.
  return {topLeft, Vec2(s), glm::max(screenSize - topLeft - bottomRight, Vec2(0.0f)) / s};
}

UiFrame PlaceFrame(const UiFrame& parent, Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size, Vec2 scale) {
  const Vec2 pivotAt = anchor * parent.size + anchoredPosition;  // in the parent's local pixels
  // Scaling the pivot offset keeps the pivot point still: a 100-wide element with pivot 0.5 and
  // scale 2, its pivot at 360, starts at 260. The size returned stays unscaled, since the frame's
  // scale carries the factor.
  const Vec2 topLeft = pivotAt - pivot * size * scale;
  return {parent.Map(topLeft), parent.scale * scale, size};
}

UiFrame ChildFrame(const UiFrame& parent, const eng::GameObject& object) {
  const eng::Rect* rect = object.GetComponent<eng::Rect>();
  // Without a Rect the object's own local scale is not applied either.
  if (!rect) return parent;
  return PlaceFrame(parent, rect->anchor, rect->pivot, rect->anchoredPosition, rect->size,
                    Vec2(object.transform.LocalScale()));
}

namespace {

bool InsideCanvas(const eng::GameObject& object) {
  // Starts at the parent, so a canvas does not count as inside itself.
  for (const eng::GameObject* p = object.transform.Parent(); p; p = p->transform.Parent())
    if (p->GetComponent<eng::Canvas>()) return true;
  return false;
}

void Visit(const eng::GameObject& object, const UiFrame& frame,
           const std::function<void(const eng::GameObject&, const UiFrame&)>& visit) {
  for (const eng::GameObject* child : object.transform.Children()) {
    // Skipping a child skips everything below it.
    if (!child->IsActive() || child->IsDestroying()) continue;
    const UiFrame f = ChildFrame(frame, *child);
    visit(*child, f);
    Visit(*child, f, visit);
  }
}

}  // namespace

std::vector<const eng::Canvas*> RootCanvases(const eng::Scene& scene, bool worldSpace) {
  std::vector<const eng::Canvas*> out;
  for (const eng::Canvas* c : scene.FindAll<eng::Canvas>())
    if (c->worldSpace == worldSpace && !InsideCanvas(c->Owner())) out.push_back(c);
  // Must be stable: canvases with equal sortOrder keep their scene order.
  std::stable_sort(out.begin(), out.end(),
                   [](const eng::Canvas* a, const eng::Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void VisitCanvas(const eng::GameObject& canvasObject, const UiFrame& root,
                 const std::function<void(const eng::GameObject&, const UiFrame&)>& visit) {
  Visit(canvasObject, root, visit);
}

eng::Button* ButtonAt(const eng::Scene& scene, Vec2 screenSize, Vec2 point) {
  eng::Button* hit = nullptr;
  const UiFrame screen = SafeScreenFrame(scene, screenSize);
  for (const eng::Canvas* canvas : RootCanvases(scene, false)) {
    VisitCanvas(canvas->Owner(), screen, [&](const eng::GameObject& object, const UiFrame& frame) {
      // Each match overwrites the last, so the one visited latest, drawn on top, wins.
      if (auto* button = object.GetComponent<eng::Button>(); button && frame.Contains(point)) hit = button;
    });
  }
  return hit;
}

bool InterfaceAt(const eng::Scene& scene, Vec2 screenSize, Vec2 point) {
  bool hit = false;
  const UiFrame screen = SafeScreenFrame(scene, screenSize);
  for (const eng::Canvas* canvas : RootCanvases(scene, false))
    VisitCanvas(canvas->Owner(), screen, [&](const eng::GameObject& object, const UiFrame& frame) {
      if (object.GetComponent<eng::Image>() && frame.Contains(point)) hit = true;
    });
  return hit;
}

}  // namespace eng
