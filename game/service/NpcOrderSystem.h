#pragma once
// The cashier. Each customer that walks into its volume gets an order: one kind of food
// among those whose machine is open, in a quantity of 1 or 2, shown on the order board.
// The sell station counts the order down as it serves and clears it when it is done.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class NpcOrderSystem : public eng::Behaviour {
public:
  struct Order {
    std::string Item;  // "Burger", "French Fries" or "Soda"; "None" for no order
    int Quantity = 0;  // items still to serve
  };

  eng::Ref<eng::GameObject> burgerGrillObject;
  eng::Ref<eng::GameObject> friesMachineObject;
  eng::Ref<eng::GameObject> sodaMachineObject;
  eng::Ref<eng::GameObject> cashierOrderCanvas;
  eng::Ref<eng::Image> orderImage;
  eng::Ref<eng::Text> orderText;
  std::string burgerSprite;
  std::string sodaSprite;
  std::string friesSprite;

  static void Fields(eng::FieldList<NpcOrderSystem>& f) {
    f.add("burgerGrillObject", &NpcOrderSystem::burgerGrillObject);
    f.add("friesMachineObject", &NpcOrderSystem::friesMachineObject);
    f.add("sodaMachineObject", &NpcOrderSystem::sodaMachineObject);
    f.add("cashierOrderCanvas", &NpcOrderSystem::cashierOrderCanvas);
    f.add("orderImage", &NpcOrderSystem::orderImage);
    f.add("orderText", &NpcOrderSystem::orderText);
    f.add("burgerSprite", &NpcOrderSystem::burgerSprite);
    f.add("sodaSprite", &NpcOrderSystem::sodaSprite);
    f.add("friesSprite", &NpcOrderSystem::friesSprite);
  }

  Order GetCurrentOrder() const { return currentOrder; }
  // One item of `item` handed over: the board counts down. Never completes the order.
  void DecreaseOrderQuantity(std::string_view item);
  // `processedQuantity` items of `item` handed over; completes the order once none is left.
  void ProcessOrderItem(std::string_view item, int processedQuantity);
  void CompleteCurrentOrder();
  void DeactivateCasherOrderCanvas();

  // A new random order among the kinds whose machine is active.
  Order GenerateOrder() const;
  std::vector<std::string> GetAvailableItems() const;

  void OnStart() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

private:
  void DisplayOrder(const Order& order);
  void UpdateOrderDisplay();

  Order currentOrder;
};

}  // namespace game
