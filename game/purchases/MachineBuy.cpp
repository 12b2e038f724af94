#include "game/purchases/MachineBuy.h"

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
  CashRegisterSound->Play();
  FinishPayIn();
  // Saved again so that the file records the point itself as switched off.
  SaveGame();
}

}  // namespace game
