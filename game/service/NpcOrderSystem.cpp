/*
 * Makes an order when a customer enters the cashier's volume, keeps it in currentOrder and mirrors
 * it on the board. Whoever serves it reports items back by name, and reports for another kind or
 * for an order with nothing left are ignored. The order ends through CompleteCurrentOrder; a
 * customer leaving only hides the board.
 */
#include "game/service/NpcOrderSystem.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

#include <fmt/format.h>

namespace game {

namespace {
// An unset machine counts as closed, so its food is never ordered.
bool IsOpen(const eng::Ref<eng::GameObject>& machine) { return machine && machine->IsActiveInScene(); }
}  // namespace

void NpcOrderSystem::OnStart() { DeactivateCasherOrderCanvas(); }

void NpcOrderSystem::OnEnterVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Npc")) return;
  currentOrder = GenerateOrder();
  if (currentOrder.Quantity != 0) DisplayOrder(currentOrder);
}

void NpcOrderSystem::OnLeaveVolume(eng::Collider& other) {
  if (other.Owner().CompareTag("Npc")) DeactivateCasherOrderCanvas();
}

std::vector<std::string> NpcOrderSystem::GetAvailableItems() const {
  std::vector<std::string> items;
  if (IsOpen(burgerGrillObject)) items.emplace_back("Burger");
  if (IsOpen(friesMachineObject)) items.emplace_back("French Fries");
  if (IsOpen(sodaMachineObject)) items.emplace_back("Soda");
  return items;
}

NpcOrderSystem::Order NpcOrderSystem::GenerateOrder() const {
  const std::vector<std::string> items = GetAvailableItems();
  if (items.empty()) return {"None", 0};
  // The upper bounds are exclusive: with three kinds open, kind is 0 to 2 and stays a valid index.
  const int kind = eng::Random::Range(0, static_cast<int>(items.size()));
  const int quantity = eng::Random::Range(1, 3);
  return {items[kind], quantity};
}

void NpcOrderSystem::DisplayOrder(const Order& order) {
  if (cashierOrderCanvas) cashierOrderCanvas->SetActive(true);
  if (orderText) orderText->text = fmt::format("{}", order.Quantity);
  // The quantity is already shown by now, so a board without an image still works.
  if (!orderImage) return;
  if (order.Item == "Burger") orderImage->sprite = burgerSprite;
  else if (order.Item == "French Fries") orderImage->sprite = friesSprite;
  else if (order.Item == "Soda") orderImage->sprite = sodaSprite;
}

void NpcOrderSystem::UpdateOrderDisplay() {
  if (cashierOrderCanvas && cashierOrderCanvas->IsActive() && orderText)
    orderText->text = fmt::format("{}", currentOrder.Quantity);
}

void NpcOrderSystem::DecreaseOrderQuantity(std::string_view item) {
  if (item != currentOrder.Item || currentOrder.Quantity <= 0) return;
  // At 0 the item name stays and the board remains up until the order is completed.
  --currentOrder.Quantity;
  UpdateOrderDisplay();
}

void NpcOrderSystem::ProcessOrderItem(std::string_view item, int processedQuantity) {
  if (item != currentOrder.Item || currentOrder.Quantity <= 0) return;
  currentOrder.Quantity -= processedQuantity;
  UpdateOrderDisplay();
  // Tests for 0 or less because a report may overshoot: 1 left and 2 handed over gives -1, which
  // still completes the order.
  if (currentOrder.Quantity <= 0) CompleteCurrentOrder();
}

void NpcOrderSystem::CompleteCurrentOrder() {
  currentOrder = {"None", 0};
  DeactivateCasherOrderCanvas();
}

void NpcOrderSystem::DeactivateCasherOrderCanvas() {
  if (cashierOrderCanvas) cashierOrderCanvas->SetActive(false);
}

}  // namespace game
