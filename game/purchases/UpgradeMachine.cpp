/*
 * Raises the machine's capacity and pulses it, then activates the next point, saves and ends the
 * pay-in.
 */
#include "game/purchases/UpgradeMachine.h"

namespace game {

void UpgradeMachine::UpgradeAndActivate() {
  burgerMaker->RaiseCapacity();
  StartScalePulse(*machine);
  ActivateNextAndSwitchOff(NextUpdate);
}

void UpgradeMachine::Complete() {
  UpgradeAndActivate();
  UpgradeCompleteSound->Play();
  FinishPayIn();
}

}  // namespace game
