#pragma once
#include <string>

namespace game {

// One money pile in the save file: its object's name and the coins lying on it.
struct MoneyPileState {
  std::string objectId;
  int currentMoneyAmount = 0;
};

}  // namespace game
