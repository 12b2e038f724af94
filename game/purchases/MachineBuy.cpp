#include "game/purchases/MachineBuy.h"

#include "game/effects/ScaleObject.h"

namespace game {

void MachineBuy::ActivateMachine() {
  if (machine) {
    machine->SetActive(true);
    StartScalePulse(*machine);
  }
  if (ActiveNext) ActiveNext->SetActive(true);
  if (ActiveNext2) ActiveNext2->SetActive(true);
  SaveGame();
}

void MachineBuy::Complete() {
  ActivateMachine();
  if (machine) ShowBought(*machine, machine->GetComponent<ScaleObject>() != nullptr);
  CashRegisterSound->Play();
  FinishPayIn();
  // Saved again so that the file records the point itself as switched off.
  SaveGame();
}

}  // namespace game
