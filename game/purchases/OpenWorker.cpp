/*
 * Raises the machine's capacity before the next object comes into play, once paid.
 */
#include "game/purchases/OpenWorker.h"

namespace game {

void OpenWorker::Complete() {
  burgerMaker->IncreaseCapacityAndSpawn();
  UpgradeAndActivate();
  ShowBought(NextUpdate ? *NextUpdate : burgerMaker->Owner(), false);
  UpgradeCompleteSound->Play();
  FinishPayIn();
}

}  // namespace game
