/*
 * Raises the machine's capacity, then activates the next object, saves and ends the pay-in.
 */
#include "game/purchases/OpenWorker.h"

namespace game {

void OpenWorker::Complete() {
  burgerMaker->IncreaseCapacityAndSpawn();
  UpgradeAndActivate();
  UpgradeCompleteSound->Play();
  FinishPayIn();
}

}  // namespace game
