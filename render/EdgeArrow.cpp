#include "render/EdgeArrow.h"

#include "render/UiPainter.h"

#include "engine/input/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Renderer.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/LoopGuide.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kArrowSide = 88.0f;  // reference pixels
constexpr float kGap = 10.0f;        // reference pixels between the arrow and an edge or a panel
const Vec4 kArrowColour{1.0f, 0.82f, 0.1f, 1.0f};  // the guide's yellow

bool Overlap(Vec2 lo, Vec2 hi, const UiFrame& f) {
  return lo.x < f.Max().x && f.Min().x < hi.x && lo.y < f.Max().y && f.Min().y < hi.y;
}

// The first guide's arrow that is up: its object on and drawn.
const eng::GameObject* GuideMark(const eng::Scene& scene) {
  auto up = [](const eng::GameObject& o) {
    const eng::Renderer* r = o.GetComponent<eng::Renderer>();
    return o.IsActiveInScene() && (!r || r->shown);
  };
  for (const game::ArrowAboveObject* guide : scene.FindAll<game::ArrowAboveObject>())
    if (up(guide->Owner())) return &guide->Owner();
  for (const game::LoopGuide* guide : scene.FindAll<game::LoopGuide>())
    if (up(guide->Owner())) return &guide->Owner();
  return nullptr;
}

}  // namespace

std::optional<EdgeArrow> EdgeArrow::Towards(const eng::Camera& camera, Vec2 screenSize, eng::Vec3 point,
                                            const UiFrame& area, const std::vector<UiFrame>& panels) {
  const float k = HudScale(screenSize);
  const float side = kArrowSide * k, gap = kGap * k;
  const Vec2 lo = area.Min(), hi = area.Max();

  const eng::Vec4 clip = camera.ViewProjection(screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f) * eng::Vec4(point, 1.0f);
  const Vec2 middle = 0.5f * (lo + hi);
  Vec2 at;
  if (clip.w > 1e-6f) {
    at = Vec2((clip.x / clip.w + 1.0f) * 0.5f * screenSize.x, (1.0f - clip.y / clip.w) * 0.5f * screenSize.y);
    const bool onScreen = at.x >= lo.x + gap && at.x <= hi.x - gap && at.y >= lo.y + gap && at.y <= hi.y - gap;
    const bool underPanel =
        std::any_of(panels.begin(), panels.end(), [&](const UiFrame& f) { return f.Contains(at); });
    if (onScreen && !underPanel) return std::nullopt;
  } else {
    // Behind the camera: the way to it on the screen is its side of the view, undivided.
    at = middle + Vec2(clip.x, -clip.y) * 1e6f;
  }

  // Where the arrow may sit: inside the area by half its side and a gap.
  const Vec2 inLo = lo + Vec2(0.5f * side + gap), inHi = glm::max(inLo, hi - Vec2(0.5f * side + gap));
  const Vec2 centre = 0.5f * (inLo + inHi), half = 0.5f * (inHi - inLo);
  Vec2 d = at - centre;
  if (glm::length(d) < 1e-3f) d = Vec2(0.0f, 1.0f);
  const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
  EdgeArrow arrow;
  arrow.center = centre + d * std::min(t, 1.0f);
  arrow.direction = glm::normalize(d);
  arrow.size = side;
  // A panel at that edge (the wallet, the ad offer): the arrow moves along the edge to the
  // nearest place beside the panels there.
  const int along = std::abs(std::abs(arrow.center.x - centre.x) - half.x) < 1e-2f ? 1 : 0;
  auto clear = [&](Vec2 c) {
    const Vec2 a = c - Vec2(0.5f * side), b = c + Vec2(0.5f * side);
    return std::none_of(panels.begin(), panels.end(), [&](const UiFrame& f) { return Overlap(a, b, f); });
  };
  if (!clear(arrow.center)) {
    std::optional<Vec2> best;
    for (const UiFrame& f : panels)
      for (const float to : {f.Min()[along] - gap - 0.5f * side, f.Max()[along] + gap + 0.5f * side}) {
        Vec2 c = arrow.center;
        c[along] = to;
        if (to < inLo[along] || to > inHi[along] || !clear(c)) continue;
        if (!best || std::abs(to - arrow.center[along]) < std::abs((*best)[along] - arrow.center[along])) best = c;
      }
    if (best) {
      arrow.center = *best;
    } else {
      // The edge is full there: the arrow comes in from it, past the panels in the way.
      const int across = 1 - along;
      const bool down = arrow.center[across] < centre[across];
      for (size_t tries = 0; tries < panels.size() && !clear(arrow.center); ++tries)
        for (const UiFrame& f : panels) {
          const Vec2 a = arrow.center - Vec2(0.5f * side), b = arrow.center + Vec2(0.5f * side);
          if (Overlap(a, b, f))
            arrow.center[across] = down ? f.Max()[across] + gap + 0.5f * side : f.Min()[across] - gap - 0.5f * side;
        }
    }
  }
  if (glm::length(at - arrow.center) > 1e-3f) arrow.direction = glm::normalize(at - arrow.center);
  return arrow;
}

std::optional<EdgeArrow> EdgeArrow::For(const eng::Scene& scene, Vec2 screenSize) {
  const eng::Camera* camera = eng::Camera::Main(scene);
  const eng::GameObject* mark = GuideMark(scene);
  if (!camera || !mark) return std::nullopt;
  return Towards(*camera, screenSize, mark->transform.Position(), SafeScreenFrame(scene, screenSize),
                 HudPanels(scene, screenSize));
}

void EdgeArrow::Draw(UiPainter& painter, double time) const {
  const Vec2 across(direction.y, -direction.x);
  const Vec2 at = center + direction * (0.08f * size * std::sin(static_cast<float>(time) * 6.0f));
  // The sprite points down its own y axis: that axis is turned onto the direction.
  painter.SetPlane(eng::Vec3(at, 0.0f), eng::Vec3(across, 0.0f), eng::Vec3(direction, 0.0f));
  painter.DrawSprite("circle", Vec2(-0.5f * size), Vec2(0.5f * size), {0.0f, 0.0f, 0.0f, 0.3f});
  painter.DrawSprite("arrow", Vec2(-0.45f * size), Vec2(0.45f * size), kArrowColour);
  painter.SetPlane(eng::Vec3(0.0f), eng::Vec3(1, 0, 0), eng::Vec3(0, 1, 0));
}

}  // namespace render
