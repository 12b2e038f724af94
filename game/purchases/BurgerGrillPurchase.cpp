#include "game/purchases/BurgerGrillPurchase.h"

#include "engine/scene/Scene.h"

namespace game {

void BurgerGrillPurchase::LaunchToken() {
  if (!poolManager) return;
  // Coins lent by the pool start above the player, so with a pool the player is required.
  if (!playerTransform) return ReportMissing("playerTransform");
  eng::GameObject& money = poolManager->GetObject();
  const eng::Vec3 start = TokenStartPosition();
  money.transform.SetPosition(start);
  StartRoutine(MoveMoneyPrefab(money, start, OwnerTransform().Position(), moveDuration, true));
  StartRoutine(ReturnMoneyPrefabToPool(money, kTokenLifetime));
}

eng::Routine BurgerGrillPurchase::ReturnMoneyPrefabToPool(eng::Ref<eng::GameObject> moneyObject, float delay) {
  co_await eng::Seconds{delay};
  // The pool must never hold a destroyed coin.
  if (moneyObject && poolManager) poolManager->ReturnObject(*moneyObject);
}

void BurgerGrillPurchase::Complete() {
  ActivateGrill();
  if (purchaseCompleteSound) purchaseCompleteSound->Play();
  // Gone at the end of the frame, with every routine of the point; coins whose return is
  // still pending stay where they are.
  GetScene().Destroy(Owner());
}

}  // namespace game
