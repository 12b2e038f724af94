#pragma once
// The arrow at the edge of the screen that points to the guide's arrow while that is out of
// sight, so that the next step is never lost off screen. "In sight" is on the screen, clear
// of its edges and of the interface's panels; the edge arrow then sits just inside the
// screen's edge where the line from the screen's middle towards the guide's arrow leaves
// it, or beside a panel that stands there, and points along that line.
#include "render/UiLayout.h"

#include <optional>
#include <vector>

namespace eng {
class Camera;
class Scene;
}  // namespace eng

namespace render {

class UiPainter;

struct EdgeArrow {
  Vec2 center{0.0f};     // screen pixels
  Vec2 direction{0.0f};  // unit, towards the mark
  float size = 0.0f;     // side of its square, screen pixels

  // For a mark at `point` seen through `camera`: none while it is in sight. `area` is the
  // part of the screen the interface uses (safe area), `panels` the interface's panels.
  static std::optional<EdgeArrow> Towards(const eng::Camera& camera, Vec2 screenSize, eng::Vec3 point,
                                          const UiFrame& area, const std::vector<UiFrame>& panels);
  // For the guide's arrow of the scene, while one is up.
  static std::optional<EdgeArrow> For(const eng::Scene& scene, Vec2 screenSize);
  // `time` (seconds) nudges it towards the mark and back.
  void Draw(UiPainter& painter, double time) const;
};

}  // namespace render
