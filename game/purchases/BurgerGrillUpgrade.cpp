#include "game/purchases/BurgerGrillUpgrade.h"

#include "engine/scene/Scene.h"
#include "game/persistence/SaveManager.h"

#include <algorithm>

namespace game {

void BurgerGrillUpgrade::LaunchToken() {
  if (!moneyPrefab || !playerTransform) return;
  const eng::Vec3 start = TokenStartPosition();
  eng::GameObject& money = GetScene().Create(*moneyPrefab, start, eng::IdentityQuat());
  StartRoutine(MoveMoneyPrefab(money, start, OwnerTransform().Position(), moveDuration, false));
  GetScene().Destroy(money, kTokenLifetime);
}

void BurgerGrillUpgrade::ApplyUpgrade() {
  // The machine compares its running countdown with the new interval from its next frame.
  burgerMaker->spawnInterval = std::max(1, burgerMaker->spawnInterval - 1);
  burgerMaker->RaiseCapacity();
  if (scaleEffect) scaleEffect->StartRoutine(scaleEffect->ScaleUpAndDownTwice());
}

void BurgerGrillUpgrade::Complete() {
  ApplyUpgrade();
  ShowBought(burgerMaker->Owner(), scaleEffect && &scaleEffect->Owner() == &burgerMaker->Owner());
  if (upgradeCompleteSound) upgradeCompleteSound->Play();
  if (nextUpgradeObject) nextUpgradeObject->SetActive(true);
  Owner().SetActive(false);
  // Saved at once: a quit or a crash from here on never brings the spent point back.
  SaveManager::SaveGameIn(GetScene());
}

}  // namespace game
