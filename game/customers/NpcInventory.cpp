/*
 * Keeps three item counts, each reached by the item's name through one lookup that adding and
 * removing share.
 */
#include "game/customers/NpcInventory.h"

#include "engine/core/Log.h"

namespace game {

// Names match exactly, case included: "Soda" finds its counter, while "soda" gives null, which
// callers must check before use.
int* NpcInventory::CounterOf(std::string_view itemType) {
  if (itemType == "Burger") return &burgerCount_;
  if (itemType == "French Fries") return &friesCount_;
  if (itemType == "Soda") return &sodaCount_;
  return nullptr;
}

void NpcInventory::AddItem(std::string_view itemType) {
  int* counter = CounterOf(itemType);
  if (!counter) {
    eng::Log::Info("Unknown item type.");
    return;
  }
  ++*counter;
  eng::Log::Info("Added {}. Total: {}", itemType, *counter);
}

void NpcInventory::RemoveItem(std::string_view itemType) {
  int* counter = CounterOf(itemType);
  if (!counter) {
    eng::Log::Info("Unknown item type.");
    return;
  }
  // A count stops at 0, so removing an item that is not held changes nothing.
  if (*counter > 0) --*counter;
}

void NpcInventory::ConsumeItem(std::string_view itemType) { RemoveItem(itemType); }

bool NpcInventory::HasItems() const { return burgerCount_ > 0 || sodaCount_ > 0 || friesCount_ > 0; }

void NpcInventory::ClearInventory() {
  burgerCount_ = 0;
  sodaCount_ = 0;
  friesCount_ = 0;
}

}  // namespace game
