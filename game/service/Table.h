#pragma once
// A dining table with three plates (counter stocks: burgers, fries, soda) shared by all
// its chairs. A seated customer's items go onto the plates and its meal takes one item
// off every 15 seconds; then the customer stands up and walks out.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/production/TableInventory.h"

#include <vector>

namespace game {

class NPCController;
class NpcInventory;

class Table : public eng::Behaviour {
public:
  // Time one item takes to eat.
  static constexpr float kSecondsPerItem = 15.0f;

  eng::Ref<TableInventory> burgerInventory;
  eng::Ref<TableInventory> friesInventory;
  eng::Ref<TableInventory> sodaInventory;

  static void Fields(eng::FieldList<Table>& f) {
    f.add("burgerInventory", &Table::burgerInventory);
    f.add("friesInventory", &Table::friesInventory);
    f.add("sodaInventory", &Table::sodaInventory);
  }

  // A customer has sat down on one of this table's chairs: its items go onto the plates
  // and its meal starts.
  void NPCSeated(NPCController& customer);
  // Takes everything off the three plates.
  void ClearTable();

  size_t SeatedCount() const { return seatedNpcs.size(); }

private:
  void AddItemsToTable(const NpcInventory& inventory);
  eng::Routine ConsumeItems(eng::Ref<NPCController> customer);

  std::vector<eng::Ref<NPCController>> seatedNpcs;
};

}  // namespace game
