#include "game/effects/ArrowAboveObject.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace game {

bool ArrowAboveObject::IsTargetActive(int index) const {
  if (index < 0 || index >= static_cast<int>(targets.size())) return false;
  const auto& target = targets[static_cast<size_t>(index)];
  return target && target->IsActiveInScene();
}

void ArrowAboveObject::OnFrame() {
  const int last = static_cast<int>(targets.size()) - 1;
  if (currentTargetIndex >= last && !IsTargetActive(currentTargetIndex)) {
    if (arrowTargetingObject) arrowTargetingObject->SetActive(false);
    Owner().SetActive(false);
    return;
  }
  if (!IsTargetActive(currentTargetIndex)) currentTargetIndex = std::min(currentTargetIndex + 1, last);

  const auto& target = targets[static_cast<size_t>(currentTargetIndex)];
  if (!target) return;
  const eng::Vec3 p = target->transform.Position();
  const float bob = floatAmplitude * std::sin(static_cast<float>(GetTime().time) * floatFrequency);
  OwnerTransform().SetPosition({p.x, p.y + heightAboveTarget + bob, p.z});
}

}  // namespace game
