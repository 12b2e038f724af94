#include "render/UiLayout.h"

#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The gap kept between a sign brought down and the panel above it, of the screen's height.
constexpr float kSignGap = 0.008f;

}  // namespace

float HudScale(Vec2 screenSize) {
  const float shortSide = std::min(screenSize.x, screenSize.y);
  return shortSide > 0.0f ? shortSide / kReferenceShortSide : 1.0f;
}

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
  return {topLeft, Vec2(s), glm::max(screenSize - topLeft - bottomRight, Vec2(0.0f)) / s};
}

UiFrame WorldCanvasFrame(const eng::GameObject& canvasObject) {
  const eng::Rect* rect = canvasObject.GetComponent<eng::Rect>();
  return {Vec2(0.0f), Vec2(1.0f), rect ? rect->size : eng::Rect().size};
}

CanvasPlane WorldCanvasPlane(const eng::GameObject& canvasObject, const eng::Camera& camera, Vec2 screenSize,
                             const std::vector<UiFrame>& topPanels) {
  const eng::Transform& t = canvasObject.transform;
  const eng::Transform& eye = camera.OwnerTransform();
  const eng::Canvas* canvas = canvasObject.GetComponent<eng::Canvas>();
  CanvasPlane plane;
  const bool facesCamera = std::abs(t.Rotation().w) > 0.99999f;
  const eng::Vec3 right = facesCamera ? eye.Right() : t.Right();
  const eng::Vec3 up = facesCamera ? eye.Up() : t.Up();
  plane.standing = std::abs(up.y) >= 0.5f;
  const float perPixel = canvas && canvas->pixelsPerUnit > 0.0f ? 1.0f / canvas->pixelsPerUnit : 0.01f;
  const eng::Vec3 scale = t.LossyScale();
  const UiFrame root = WorldCanvasFrame(canvasObject);
  const eng::Rect* rect = canvasObject.GetComponent<eng::Rect>();
  const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
  plane.axisX = right * perPixel * scale.x;
  plane.axisY = -up * perPixel * scale.y;
  plane.origin = t.Position() - plane.axisX * (pivot.x * root.size.x) - plane.axisY * (pivot.y * root.size.y);
  if (!plane.standing || screenSize.y <= 0.0f) return plane;

  // The sign's top corners and bottom middle on the screen, and the thing it stands over.
  const eng::GameObject* under = t.Parent() ? t.Parent() : &canvasObject;
  const float aspect = screenSize.x / screenSize.y;
  const eng::Mat4 viewProj = camera.ViewProjection(aspect);
  auto toScreen = [&](eng::Vec3 world, Vec2& screen) {
    return eng::Camera::WorldToScreen(viewProj, world, screenSize, screen);
  };
  Vec2 topLeft, topRight, bottom, foot;
  if (!toScreen(plane.origin, topLeft) || !toScreen(plane.origin + plane.axisX * root.size.x, topRight) ||
      !toScreen(plane.origin + plane.axisX * (0.5f * root.size.x) + plane.axisY * root.size.y, bottom) ||
      !toScreen(under->transform.Position(), foot))
    return plane;
  const float top = std::min(topLeft.y, topRight.y);
  const float lo = std::min(topLeft.x, topRight.x), hi = std::max(topLeft.x, topRight.x);
  float clear = 0.0f;
  for (const UiFrame& panel : topPanels)
    if (panel.Min().x < hi && lo < panel.Max().x) clear = std::max(clear, panel.Max().y);
  clear += kSignGap * screenSize.y;
  if (top >= clear || foot.y <= clear || foot.y > screenSize.y || foot.x < 0.0f || foot.x > screenSize.x) return plane;
  const float down = std::min(clear - top, foot.y - bottom.y);
  if (down <= 0.0f) return plane;
  // Along the camera's up the sign keeps its depth, so a screen pixel is the same world
  // length all the way down.
  const float depth = glm::dot(plane.origin - camera.ShownEye(aspect), eye.Forward());
  const float worldPerPixel = 2.0f * depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / screenSize.y;
  plane.origin -= eye.Up() * (down * worldPerPixel);
  return plane;
}

std::vector<UiFrame> TopPanels(const eng::Scene& scene, Vec2 screenSize) {
  std::vector<UiFrame> out;
  const UiFrame screen = SafeScreenFrame(scene, screenSize);
  for (const eng::Canvas* canvas : RootCanvases(scene, false))
    VisitCanvas(canvas->Owner(), screen, [&](const eng::GameObject& object, const UiFrame& frame) {
      const eng::Rect* rect = object.GetComponent<eng::Rect>();
      if (rect && rect->anchor.y == 0.0f && object.transform.Parent() == &canvas->Owner() &&
          object.GetComponent<eng::Image>())
        out.push_back({frame.Min(), Vec2(1.0f), frame.Max() - frame.Min()});
    });
  return out;
}

UiFrame PlaceFrame(const UiFrame& parent, Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size, Vec2 scale) {
  const Vec2 pivotAt = anchor * parent.size + anchoredPosition;  // in the parent's local pixels
  const Vec2 topLeft = pivotAt - pivot * size * scale;
  return {parent.Map(topLeft), parent.scale * scale, size};
}

UiFrame ChildFrame(const UiFrame& parent, const eng::GameObject& object) {
  const eng::Rect* rect = object.GetComponent<eng::Rect>();
  if (!rect) return parent;
  return PlaceFrame(parent, rect->anchor, rect->pivot, rect->anchoredPosition, rect->size,
                    Vec2(object.transform.LocalScale()));
}

namespace {

bool InsideCanvas(const eng::GameObject& object) {
  for (const eng::GameObject* p = object.transform.Parent(); p; p = p->transform.Parent())
    if (p->GetComponent<eng::Canvas>()) return true;
  return false;
}

void Visit(const eng::GameObject& object, const UiFrame& frame,
           const std::function<void(const eng::GameObject&, const UiFrame&)>& visit) {
  for (const eng::GameObject* child : object.transform.Children()) {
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

}  // namespace render
