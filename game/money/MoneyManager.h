#pragma once
// The player's wallet: a whole number of coins shown on the HUD label. Every change
// refreshes the label and saves the game at once. FormatMoneyDisplay is the one text
// form of a money amount in the game (the wallet, prices on pay points).
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

#include <limits>
#include <string>

namespace game {

class MoneyManager : public eng::Behaviour {
public:
  int playerMoney = 1000;
  eng::Ref<eng::Text> moneyText;

  static void Fields(eng::FieldList<MoneyManager>& f) {
    f.add("playerMoney", &MoneyManager::playerMoney)
        .within(0, std::numeric_limits<int>::max())
        .required("moneyText", &MoneyManager::moneyText);
  }

  // Shows the amount, and saves it (the save manager has loaded by now).
  void OnStart() override;

  // The coins the wallet can still take before it is full (at the 32-bit end).
  int Room() const;
  // Callers take no more than Room(): coins beyond it do not fit, are lost, and a warning
  // says so. No floor check: callers check the amount first.
  void AddMoney(int amount);
  void SubtractMoney(int amount);
  // Takes up to `amount`, never more than the wallet holds; returns what it took.
  int DeductPartialAmount(int amount);
  // Shows the current amount and saves the game, if the scene has a save manager.
  void UpdateMoneyUI();

  // 999 -> "999", 1234 -> "1.2K", 2000 -> "2K", 2500000 -> "2.5M", 150000000 -> "1.5B".
  static std::string FormatMoneyDisplay(int amount);
};

}  // namespace game
