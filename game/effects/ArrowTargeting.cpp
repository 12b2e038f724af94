#include "game/effects/ArrowTargeting.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace game {

void ArrowTargeting::OnStart() {
  arrowRenderer = GetComponent<eng::Renderer>();
  home_ = OwnerTransform().LocalPosition();
}

void ArrowTargeting::OnFrame() {
  if (!target) return;
  eng::Transform& self = OwnerTransform();
  const bool ahead = distanceAhead != 0.0f;
  const eng::Vec3 from = !ahead         ? self.Position()
                         : self.Parent() ? self.Parent()->transform.TransformPoint(home_)
                                         : home_;
  const eng::Vec3 to = target->transform.Position();
  eng::Vec3 d = to - from;
  d.y = 0.0f;
  // Compass angle from +z towards +x, in [0, 360).
  float heading = glm::degrees(std::atan2(d.x, d.z));
  if (heading < 0.0f) heading += 360.0f;
  if (heading >= 360.0f) heading -= 360.0f;
  // Tilted flat first, then turned: local up points at the target, local forward straight down.
  self.SetRotation(eng::EulerDegrees(90.0f, heading, 0.0f));
  if (ahead) {
    const float across = glm::length(d);
    self.SetPosition(across > 1e-6f ? from + d * (distanceAhead / across) : from);
  }
  if (arrowRenderer) arrowRenderer->shown = eng::Distance(from, to) > visibilityDistanceThreshold;
}

}  // namespace game
