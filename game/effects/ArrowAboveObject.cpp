/*
 * Places the guide arrow once per frame in three stages: settle which target is current, work out
 * how many coins its pay point still lacks, then choose the spot to hover over. The index comes
 * first because both later stages read the current target. Detours from the loop guide change only
 * where the arrow hovers; the index moves on solely when a target is inactive.
 */
#include "game/effects/ArrowAboveObject.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "game/purchases/PayPoint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

bool ArrowAboveObject::IsTargetActive(int index) const {
  if (index < 0 || index >= static_cast<int>(targets.size())) return false;
  const auto& target = targets[static_cast<size_t>(index)];
  return target && target->IsActiveInScene();
}

// Walks the active children depth first and keeps the highest upper edge; a canvas on the target
// itself is not looked at. A rect 200 high with pivot 0.5, 100 pixels per unit and scale 1 reaches
// 200 * 0.5 / 100 = 1 above its position. Starting from 0 keeps a sign below the target from
// pulling the arrow down.
float ArrowAboveObject::SignTop(const eng::GameObject& target) {
  float top = 0.0f;
  const float base = target.transform.Position().y;
  auto visit = [&](const auto& self, const eng::GameObject& o) -> void {
    if (!o.IsActive()) return;
    const eng::Canvas* canvas = o.GetComponent<eng::Canvas>();
    const eng::Rect* rect = o.GetComponent<eng::Rect>();
    // A sign that stands (not a marking on the floor): its upper edge, taken as upright.
    if (canvas && canvas->worldSpace && rect && canvas->pixelsPerUnit > 0.0f && std::abs(o.transform.Up().y) > 0.5f) {
      const float above = rect->size.y * (1.0f - rect->pivot.y) / canvas->pixelsPerUnit * o.transform.LossyScale().y;
      top = std::max(top, o.transform.Position().y + above - base);
      return;
    }
    for (const eng::GameObject* child : o.transform.Children()) self(self, *child);
  };
  for (const eng::GameObject* child : target.transform.Children()) visit(visit, *child);
  return top;
}

int ArrowAboveObject::Shortfall() const {
  // IsTargetActive also rejects a null target or an index out of range, so the next line can index
  // and dereference. A remaining cost of 150 against a wallet of 40 gives 110.
  if (!moneyManager || !IsTargetActive(currentTargetIndex)) return 0;
  const PayPoint* pad = targets[static_cast<size_t>(currentTargetIndex)]->GetComponent<PayPoint>();
  return pad ? std::max(0, pad->RemainingCost() - moneyManager->playerMoney) : 0;
}

void ArrowAboveObject::ShowShortfall(int coins) {
  if (shortfallText && coins > 0) shortfallText->text = fmt::format("Need {} more", MoneyManager::FormatMoneyDisplay(coins));
  if (shortfallSign) shortfallSign->SetActive(coins > 0);
}

void ArrowAboveObject::OnFrame() {
  const int last = static_cast<int>(targets.size()) - 1;
  // An empty list gives last = -1 and ends here on the first frame, before the indexing below.
  if (currentTargetIndex >= last && !IsTargetActive(currentTargetIndex)) {
    ShowShortfall(0);
    if (arrowTargetingObject) arrowTargetingObject->SetActive(false);
    Owner().SetActive(false);
    return;
  }
  if (!IsTargetActive(currentTargetIndex)) currentTargetIndex = std::min(currentTargetIndex + 1, last);

  const auto& target = targets[static_cast<size_t>(currentTargetIndex)];
  if (!target) return;
  const int shortfall = Shortfall();
  ShowShortfall(shortfall);
  eng::Vec3 p = target->transform.Position();
  float lift = SignTop(*target);
  if (loopGuide) {
    // A detour leads to a place to stand, which has no sign of its own to clear.
    if (const std::optional<eng::Vec3> chair = loopGuide->JammedChair()) {
      p = *chair;
      lift = 0.0f;
    } else if (const std::optional<eng::Vec3> work = shortfall > 0 ? loopGuide->NextWork() : std::nullopt) {
      p = *work;
      lift = 0.0f;
    }
  }
  const float bob = floatAmplitude * std::sin(static_cast<float>(GetTime().time) * floatFrequency);
  OwnerTransform().SetPosition({p.x, p.y + lift + heightAboveTarget + bob, p.z});
}

}  // namespace game
