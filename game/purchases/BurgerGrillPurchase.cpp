#include "game/purchases/BurgerGrillPurchase.h"

#include "engine/scene/Scene.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"

#include <algorithm>

namespace game {

void BurgerGrillPurchase::OnStart() {
  if (HasRequiredFields() && burgerGrill->IsActive()) {
    GetScene().Destroy(Owner());
    return;
  }
  PayPoint::OnStart();
}

void BurgerGrillPurchase::OnDestroyed() {
  if (poolManager) {
    for (const auto& money : coinsOut_)
      if (money) poolManager->ReturnObject(*money);
  }
  coinsOut_.clear();
}

eng::GameObject& BurgerGrillPurchase::Machine() const {
  for (eng::GameObject* part : burgerGrill->transform.Children())
    if (part->GetComponent<BurgerMaker>()) return *part;
  return *burgerGrill;
}

void BurgerGrillPurchase::LaunchToken() {
  if (!poolManager) return;
  // Coins lent by the pool start above the player, so with a pool the player is required.
  if (!playerTransform) return ReportMissing("playerTransform");
  eng::GameObject& money = poolManager->GetObject();
  coinsOut_.emplace_back(money);
  const eng::Vec3 start = TokenStartPosition();
  money.transform.SetPosition(start);
  StartRoutine(MoveMoneyPrefab(money, start, OwnerTransform().Position(), moveDuration, true));
  StartRoutine(ReturnMoneyPrefabToPool(money, kTokenLifetime));
}

eng::Routine BurgerGrillPurchase::ReturnMoneyPrefabToPool(eng::Ref<eng::GameObject> moneyObject, float delay) {
  co_await eng::Seconds{delay};
  const auto listed = std::find(coinsOut_.begin(), coinsOut_.end(), moneyObject);
  if (listed != coinsOut_.end()) coinsOut_.erase(listed);
  // The pool must never hold a destroyed coin.
  if (moneyObject && poolManager) poolManager->ReturnObject(*moneyObject);
}

void BurgerGrillPurchase::Complete() {
  ActivateGrill();
  ShowBought(Machine(), false);
  if (purchaseCompleteSound) purchaseCompleteSound->Play();
  // Gone at the end of the frame, with every routine of the point; the coins still out go
  // back to the pool then.
  GetScene().Destroy(Owner());
  // Saved at once: with the grill on record as bought, its point never comes back.
  SaveManager::SaveGameIn(GetScene());
}

}  // namespace game
