/*
 * Polls the counter each frame, switching the sign only on change; no counter means hidden.
 */
#include "game/production/CounterFullSign.h"

#include "game/production/TableInventory.h"

namespace game {

void CounterFullSign::OnFrame() {
  if (!sign) return;
  const bool full = counter && counter->IsFull();
  if (sign->IsActive() != full) sign->SetActive(full);
}

}  // namespace game
