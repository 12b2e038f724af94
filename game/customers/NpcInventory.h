#pragma once
// The food a customer carries: how many burgers, sodas and portions of fries the sell
// station has handed to it. The table reads the counts when the customer sits down; they
// are cleared when the customer queues again after eating.
#include "engine/scene/Behaviour.h"

#include <string_view>

namespace game {

class NpcInventory : public eng::Behaviour {
public:
  int BurgerCount() const { return burgerCount_; }
  int SodaCount() const { return sodaCount_; }
  int FriesCount() const { return friesCount_; }

  // One more of the kind ("Burger", "French Fries" or "Soda"); other kinds change nothing.
  void AddItem(std::string_view itemType);
  // One less of the kind, never below 0.
  void RemoveItem(std::string_view itemType);
  void ConsumeItem(std::string_view itemType);
  bool HasItems() const;
  void ClearInventory();

private:
  // The counter of a kind, or null for a kind the customer does not carry.
  int* CounterOf(std::string_view itemType);

  int burgerCount_ = 0;
  int sodaCount_ = 0;
  int friesCount_ = 0;
};

}  // namespace game
