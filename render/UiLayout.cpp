#include "render/UiLayout.h"

#include "engine/input/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Renderer.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The gap kept between a sign brought down and the panel above it, of the screen's height.
constexpr float kSignGap = 0.008f;
// The top of a figure's head (its cap or hat), and how far back from its middle the head
// reaches, of its height.
constexpr float kHeadTopOfHeight = 1.04f;
constexpr float kHeadBackOfHeight = 0.085f;
// What a sign kept on the screen keeps from its edges, of the screen's short side.
constexpr float kSignMargin = 0.012f;
// A sign in the way is tried in steps of this share of its height up and down...
constexpr float kSignStep = 0.25f;
// ... up to this many steps either way, and each of those again a step of this share of its
// width to one side and to the other, up to that many steps.
constexpr int kSignSteps = 16;
constexpr float kSignSideStep = 0.6f;
constexpr int kSignSides = 2;
// A move aside weighs this much more than one up or down of the same length.
constexpr float kSignSideCost = 1.5f;
// A sign kept in sight is kept on the screen while the thing under it is no further than
// this share of the screen's width beyond a side.
constexpr float kKeepInSightReach = 1.4f;
// Such a sign, its thing out of sight, is drawn at this share of its size.
constexpr float kKeptInSightScale = 0.7f;
// A head on the screen: across and up from the feet, in world units.
constexpr float kHeadHalfWidth = 0.3f, kHeadBottom = 1.3f, kHeadTop = 1.85f;

float OverlapArea(const UiFrame& a, const UiFrame& b) {
  const Vec2 lo = glm::max(a.Min(), b.Min()), hi = glm::min(a.Max(), b.Max());
  return hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) : 0.0f;
}

UiFrame Moved(const UiFrame& f, Vec2 by) { return {f.origin + by, f.scale, f.size}; }

UiFrame Grown(const UiFrame& f, float by) { return {f.Min() - Vec2(by), Vec2(1.0f), f.Max() - f.Min() + Vec2(2.0f * by)}; }

// The screen rectangle around points, false when one lies behind the camera.
template <class Points>
bool Around(const eng::Mat4& viewProj, Vec2 screenSize, const Points& points, UiFrame& out) {
  Vec2 lo(1e30f), hi(-1e30f);
  for (const eng::Vec3& p : points) {
    Vec2 at;
    if (!eng::Camera::WorldToScreen(viewProj, p, screenSize, at)) return false;
    lo = glm::min(lo, at);
    hi = glm::max(hi, at);
  }
  out = {lo, Vec2(1.0f), hi - lo};
  return true;
}

// The lowest edge of the panels along the top that reach over the columns lo..hi, with the
// gap; 0 when none does.
float BandBelow(const std::vector<UiFrame>& topPanels, float lo, float hi, float screenHeight) {
  float clear = 0.0f;
  for (const UiFrame& panel : topPanels)
    if (panel.Min().x < hi && lo < panel.Max().x) clear = std::max(clear, panel.Max().y);
  return clear + kSignGap * screenHeight;
}

}  // namespace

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
  // Along the camera's up the sign keeps its depth, so a screen pixel is the same world
  // length all the way.
  const float depth = glm::dot(plane.origin - camera.ShownEye(aspect), eye.Forward());
  const float worldPerPixel = 2.0f * depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / screenSize.y;
  auto raise = [&](float pixels) {
    plane.origin += eye.Up() * (pixels * worldPerPixel);
    topLeft.y -= pixels;
    topRight.y -= pixels;
    bottom.y -= pixels;
  };
  // Its bottom never comes below the thing it stands over, nor, while it clears a figure's
  // head, below that head.
  float lowest = foot.y;
  if (canvas && canvas->clearing > 0.0f && canvas->clearOf) {
    const eng::GameObject& figure = *canvas->clearOf;
    const eng::Renderer* shape = figure.GetComponent<eng::Renderer>();
    const float height = shape ? shape->size.y : 1.8f;
    // The top of the back of the head is what shows highest on the screen.
    eng::Vec3 away = eye.Forward();
    away.y = 0.0f;
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : eng::Vec3(0.0f);
    Vec2 head;
    if (toScreen(figure.transform.Position() + eng::Vec3(0.0f, height * kHeadTopOfHeight, 0.0f) + away * (height * kHeadBackOfHeight), head)) {
      const float clearOfHead = head.y - kSignGap * screenSize.y;
      if (bottom.y > clearOfHead) raise((bottom.y - clearOfHead) * std::min(canvas->clearing, 1.0f));
      lowest = std::min(lowest, clearOfHead);
    }
  }
  const float top = std::min(topLeft.y, topRight.y);
  const float clear =
      BandBelow(topPanels, std::min(topLeft.x, topRight.x), std::max(topLeft.x, topRight.x), screenSize.y);
  if (top >= clear || foot.y <= clear || foot.y > screenSize.y || foot.x < 0.0f || foot.x > screenSize.x) return plane;
  const float down = std::min(clear - top, lowest - bottom.y);
  if (down > 0.0f) raise(-down);
  return plane;
}

std::vector<LaidCanvas> LayOutWorldCanvases(const eng::Scene& scene, const eng::Camera& camera, Vec2 screenSize) {
  const std::vector<UiFrame> topPanels = TopPanels(scene, screenSize);
  std::vector<LaidCanvas> out;
  for (const eng::Canvas* canvas : RootCanvases(scene, true))
    out.push_back({canvas, WorldCanvasPlane(canvas->Owner(), camera, screenSize, topPanels), {}, false});
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return out;

  const float aspect = screenSize.x / screenSize.y;
  const eng::Mat4 viewProj = camera.ViewProjection(aspect);
  const eng::Transform& eye = camera.OwnerTransform();
  const UiFrame safe = SafeScreenFrame(scene, screenSize);
  const float margin = kSignMargin * std::min(screenSize.x, screenSize.y);
  const Vec2 lo = safe.Min() + Vec2(margin), hi = safe.Max() - Vec2(margin);

  // What no sign may lie over: the heads of the cook and the workers, the panels.
  std::vector<UiFrame> obstacles = HudPanels(scene, screenSize);
  std::vector<eng::GameObject*> people = scene.FindWithTag("Worker");
  people.push_back(scene.FindFirstWithTag("Player"));
  for (const eng::GameObject* person : people) {
    if (!person || !person->IsActiveInScene()) continue;
    const eng::Vec3 feet = person->transform.Position(), side = eye.Right() * kHeadHalfWidth;
    const eng::Vec3 corners[] = {feet - side + eng::Vec3(0, kHeadBottom, 0), feet + side + eng::Vec3(0, kHeadBottom, 0),
                                 feet - side + eng::Vec3(0, kHeadTop, 0), feet + side + eng::Vec3(0, kHeadTop, 0)};
    UiFrame head;
    if (Around(viewProj, screenSize, corners, head)) obstacles.push_back(head);
  }

  // The standing signs on the screen, each slid inside the safe area if it must be whole.
  struct Item {
    size_t index;
    bool inside;  // kept wholly inside the safe area
    UiFrame drawn;  // where its plane puts it
  };
  std::vector<Item> items;
  for (size_t i = 0; i < out.size(); ++i) {
    LaidCanvas& laid = out[i];
    const eng::GameObject& object = laid.canvas->Owner();
    if (!laid.plane.standing) continue;
    const Vec2 size = WorldCanvasFrame(object).size;
    const CanvasPlane& p = laid.plane;
    const eng::Vec3 corners[] = {p.origin, p.origin + p.axisX * size.x, p.origin + p.axisY * size.y,
                                 p.origin + p.axisX * size.x + p.axisY * size.y};
    Vec2 foot;
    const eng::GameObject& under = object.transform.Parent() ? *object.transform.Parent() : object;
    if (!Around(viewProj, screenSize, corners, laid.frame) ||
        !eng::Camera::WorldToScreen(viewProj, under.transform.Position(), screenSize, foot))
      continue;
    laid.thingInSight = foot.x >= 0.0f && foot.y >= 0.0f && foot.x <= screenSize.x && foot.y <= screenSize.y;
    const bool level = foot.y >= 0.0f && foot.y <= screenSize.y;
    const float beyond = std::max(-foot.x, foot.x - screenSize.x);
    const bool inside =
        laid.thingInSight || (laid.canvas->keepInSight && level && beyond <= kKeepInSightReach * screenSize.x);
    if (inside && !laid.thingInSight) {
      // Kept in sight from beyond the side: smaller, the way a pointer to it would be.
      CanvasPlane& p = laid.plane;
      const eng::Vec3 middle = p.origin + p.axisX * (0.5f * size.x) + p.axisY * (0.5f * size.y);
      p.axisX *= kKeptInSightScale;
      p.axisY *= kKeptInSightScale;
      p.origin = middle - p.axisX * (0.5f * size.x) - p.axisY * (0.5f * size.y);
      const Vec2 centre = 0.5f * (laid.frame.Min() + laid.frame.Max()), half = 0.5f * kKeptInSightScale * laid.frame.size;
      laid.frame = {centre - half, Vec2(1.0f), 2.0f * half};
    }
    const UiFrame drawn = laid.frame;
    if (inside) {
      const UiFrame& f = laid.frame;
      Vec2 by(0.0f);
      if (f.Min().x < lo.x) by.x = lo.x - f.Min().x;
      else if (f.Max().x > hi.x) by.x = hi.x - f.Max().x;
      const float top = std::max(lo.y, BandBelow(topPanels, f.Min().x + by.x, f.Max().x + by.x, screenSize.y));
      if (f.Max().y > hi.y) by.y = hi.y - f.Max().y;
      if (f.Min().y + by.y < top) by.y = top - f.Min().y;
      laid.frame = Moved(f, by);
    }
    items.push_back({i, inside, drawn});
  }
  // The highest on the screen first: it has the least room to give way, above it the panels
  // along the top or the screen's edge.
  std::stable_sort(items.begin(), items.end(),
                   [&](const Item& a, const Item& b) { return out[a.index].frame.Min().y < out[b.index].frame.Min().y; });
  std::vector<UiFrame> placed;
  for (const Item& item : items) {
    LaidCanvas& laid = out[item.index];
    const UiFrame start = laid.frame;
    const float top = std::max(lo.y, BandBelow(topPanels, start.Min().x, start.Max().x, screenSize.y));
    // Of the places tried, the nearest that is clear (a move aside counts half again);
    // with none clear, the one least covered.
    auto covered = [&](const UiFrame& f) {
      // A gap between signs, so that two stacked ones read as two.
      const UiFrame spaced = Grown(f, 0.5f * kSignGap * screenSize.y);
      float cover = 0.0f;
      for (const UiFrame& other : placed) cover += OverlapArea(spaced, other);
      for (const UiFrame& other : obstacles) cover += OverlapArea(spaced, other);
      return cover;
    };
    UiFrame best = start;
    float bestCover = covered(start), bestMove = 0.0f;
    for (int side = -kSignSides; side <= kSignSides; ++side)
      for (int steps = -kSignSteps; steps <= kSignSteps; ++steps) {
        const Vec2 by(static_cast<float>(side) * kSignSideStep * start.size.x,
                      static_cast<float>(steps) * kSignStep * start.size.y);
        const float move = std::abs(by.y) + kSignSideCost * std::abs(by.x);
        if (move == 0.0f || (bestCover == 0.0f && move >= bestMove)) continue;
        const UiFrame f = Moved(start, by);
        if (item.inside && (f.Min().y < top || f.Max().y > hi.y || f.Min().x < lo.x || f.Max().x > hi.x)) continue;
        const float cover = covered(f);
        if (cover < bestCover || (cover == bestCover && move < bestMove)) {
          best = f;
          bestCover = cover;
          bestMove = move;
        }
      }
    placed.push_back(best);
    laid.frame = best;
    // Along the camera's right and up the sign keeps its depth, so a screen pixel is the
    // same world length wherever it goes.
    const Vec2 by = best.Min() - item.drawn.Min();
    if (by == Vec2(0.0f)) continue;
    const float depth = glm::dot(laid.plane.origin - camera.ShownEye(aspect), eye.Forward());
    const float worldPerPixel = 2.0f * depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / screenSize.y;
    laid.plane.origin += (eye.Right() * by.x - eye.Up() * by.y) * worldPerPixel;
  }
  return out;
}

namespace {

// The panels right under a screen-space canvas that are anchored to its edges (`top`: to
// its top edge), in screen pixels: drawn ones, and the slots the page's own controls fill.
std::vector<UiFrame> EdgePanels(const eng::Scene& scene, Vec2 screenSize, bool top) {
  std::vector<UiFrame> out;
  const UiFrame screen = SafeScreenFrame(scene, screenSize);
  auto onEdge = [](float a) { return a == 0.0f || a == 1.0f; };
  for (const eng::Canvas* canvas : RootCanvases(scene, false))
    VisitCanvas(canvas->Owner(), screen, [&](const eng::GameObject& object, const UiFrame& frame) {
      const eng::Rect* rect = object.GetComponent<eng::Rect>();
      if (!rect || object.transform.Parent() != &canvas->Owner()) return;
      if (top ? rect->anchor.y == 0.0f : onEdge(rect->anchor.x) || onEdge(rect->anchor.y))
        out.push_back({frame.Min(), Vec2(1.0f), frame.Max() - frame.Min()});
    });
  return out;
}

}  // namespace

std::vector<UiFrame> HudPanels(const eng::Scene& scene, Vec2 screenSize) { return EdgePanels(scene, screenSize, false); }

std::vector<UiFrame> TopPanels(const eng::Scene& scene, Vec2 screenSize) { return EdgePanels(scene, screenSize, true); }

}  // namespace render
