/*
 * Compares the pile's amount with that of the frame before; a rise only moves the mark up, and the
 * first drop ends the step.
 */
#include "game/effects/MoneyPileGuide.h"

#include "engine/scene/GameObject.h"

namespace game {

void MoneyPileGuide::OnStart() {
  if (pile) lastAmount_ = pile->currentMoneyAmount;
}

void MoneyPileGuide::OnFrame() {
  if (!pile) return;
  const int amount = pile->currentMoneyAmount;
  if (amount < lastAmount_) {
    Owner().SetActive(false);
    return;
  }
  lastAmount_ = amount;
}

}  // namespace game
