/*
 * Runs the meals at a table. NPCSeated puts the customer's items on the plates and starts a
 * separate ConsumeItems routine for that customer, so several meals can run at once on the same
 * plates. Items carry no owner: a meal takes what lies on top and goes by its customer's counts
 * for the number of turns.
 */
#include "game/service/Table.h"

#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/customers/NpcInventory.h"

#include <algorithm>

namespace game {

namespace {

// Stops adding at maxCapacity: with room for 4 and 3 already there, a count of 2 adds one.
void PutOn(TableInventory* plate, int count) {
  if (!plate) return;
  for (int i = 0; i < count; ++i)
    if (plate->ItemCount() < plate->maxCapacity) plate->AddItem();
}

void DestroyTop(TableInventory* plate) {
  if (!plate) return;
  if (eng::GameObject* item = plate->TakeItem().Get()) plate->GetScene().Destroy(*item);
}

}  // namespace

void Table::NPCSeated(NPCController& customer) {
  seatedNpcs.emplace_back(customer);
  // Items go on before the meal starts, since a meal passes over an empty plate.
  if (const NpcInventory* inventory = customer.GetComponent<NpcInventory>()) AddItemsToTable(*inventory);
  StartRoutine(ConsumeItems(eng::Ref<NPCController>(customer)));
}

void Table::AddItemsToTable(const NpcInventory& inventory) {
  PutOn(burgerInventory.Get(), inventory.BurgerCount());
  PutOn(friesInventory.Get(), inventory.FriesCount());
  PutOn(sodaInventory.Get(), inventory.SodaCount());
}

eng::Routine Table::ConsumeItems(eng::Ref<NPCController> customer) {
  // The customer's counts are read again at every step: they are not used up by eating.
  auto count = [&customer](int (NpcInventory::*counter)() const) {
    // A customer that is gone counts as zero, which ends the loops early.
    const NpcInventory* inventory = customer ? customer->GetComponent<NpcInventory>() : nullptr;
    return inventory ? (inventory->*counter)() : 0;
  };
  const std::pair<eng::Ref<TableInventory>*, int (NpcInventory::*)() const> courses[] = {
      {&burgerInventory, &NpcInventory::BurgerCount},
      {&friesInventory, &NpcInventory::FriesCount},
      {&sodaInventory, &NpcInventory::SodaCount},
  };
  for (const auto& [plate, counter] : courses) {
    for (int i = 0; i < count(counter); ++i) {
      // An empty plate uses up the turn without the wait. Two burgers and one soda, all on the
      // plates, take 45 seconds.
      if (!*plate || (*plate)->ItemCount() < 1) continue;
      co_await eng::Seconds{kSecondsPerItem};
      DestroyTop(plate->Get());
    }
  }
  if (customer) customer->StandUpAndMoveToTarget();
  std::erase(seatedNpcs, customer);
}

void Table::ClearTable() {
  for (TableInventory* plate : {burgerInventory.Get(), friesInventory.Get(), sodaInventory.Get()})
    while (plate && plate->ItemCount() > 0) DestroyTop(plate);
}

}  // namespace game
