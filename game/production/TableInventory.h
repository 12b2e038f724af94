#pragma once
// A pile of identical food items on a surface (a serving counter, the plates of a dining
// table): items are added on top, created from the pile's own template, and taken from the
// top. The component sits on the object that marks the bottom of the pile.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace game {

class TableInventory : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> itemPrefab;
  int maxCapacity = 21;
  float yOffset = 0.34f;  // world units between two items

  static void Fields(eng::FieldList<TableInventory>& f) {
    f.add("itemPrefab", &TableInventory::itemPrefab)
        .add("maxCapacity", &TableInventory::maxCapacity)
        .add("yOffset", &TableInventory::yOffset);
  }

  int ItemCount() const { return static_cast<int>(items.size()); }
  bool IsFull() const { return ItemCount() >= maxCapacity; }
  // One more item on top, made from `itemPrefab`; `item` is not used (callers pass their
  // own template). A full pile logs an error and stays as it is.
  void AddItem(const eng::GameObject* item = nullptr);
  // Takes the top item off the pile and hands it over: the caller moves or destroys it.
  // Empty when the pile is empty.
  eng::Ref<eng::GameObject> TakeItem();

private:
  std::vector<eng::Ref<eng::GameObject>> items;  // bottom first: entry i is the item at height i
};

}  // namespace game
