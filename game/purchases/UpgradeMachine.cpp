/*
 * Raises the machine's capacity, switches on the next point and saves, before the showcase, the
 * sound and the return of flying coins.
 */
#include "game/purchases/UpgradeMachine.h"

#include "game/effects/ScaleObject.h"

namespace game {

void UpgradeMachine::UpgradeAndActivate() {
  burgerMaker->RaiseCapacity();
  StartScalePulse(*machine);
  ActivateNextAndSwitchOff(NextUpdate);
}

void UpgradeMachine::Complete() {
  UpgradeAndActivate();
  ShowBought(*machine, machine->GetComponent<ScaleObject>() != nullptr);
  UpgradeCompleteSound->Play();
  FinishPayIn();
}

}  // namespace game
