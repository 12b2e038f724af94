#include "game/purchases/UpgradeMachine.h"

namespace game {

void UpgradeMachine::UpgradeAndActivate() {
  // The machine sees the free room at its own next check.
  burgerMaker->maxBurgers += 1;
  StartScalePulse(*machine);
  ActivateNextAndSwitchOff(NextUpdate);
}

void UpgradeMachine::Complete() {
  UpgradeAndActivate();
  UpgradeCompleteSound->Play();
  FinishPayIn();
}

}  // namespace game
