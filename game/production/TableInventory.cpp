/*
 * Stores the pile as a vector whose end is the top, so adding and taking both work at the back.
 */
#include "game/production/TableInventory.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

namespace game {

void TableInventory::AddItem(const eng::GameObject* item) {
  (void)item;
  if (IsFull()) {
    eng::Log::Error("Table is full. Cannot add more items.");
    return;
  }
  if (!itemPrefab) {
    ErrorOnce(fmt::format("TableInventory on '{}' has no itemPrefab; nothing is added.", Owner().Path()));
    return;
  }
  // Straight up in world axes, whatever the base's rotation and scale.
  const eng::Vec3 position =
      OwnerTransform().Position() + eng::Vec3(0.0f, yOffset * static_cast<float>(ItemCount()), 0.0f);
  // The height used the count before this append: with 3 items and 0.34 spacing, the new one sits
  // 1.02 above the base.
  items.emplace_back(GetScene().Create(*itemPrefab, position, eng::IdentityQuat(), &Owner()));
}

eng::Ref<eng::GameObject> TableInventory::TakeItem() {
  if (items.empty()) return {};
  eng::Ref<eng::GameObject> taken = items.back();
  // Only the handle leaves the list; the object stays in the scene.
  items.pop_back();
  return taken;
}

}  // namespace game
