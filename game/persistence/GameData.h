#pragma once
// The contents of the save file: the wallet, one record per production machine and one
// per saved scene object, then the money still held by pay points and piles. Plain data;
// members in the order they appear in the file. The last two are left out of the file
// while they are empty, and files without them still load.
#include "game/persistence/MachineData.h"
#include "game/persistence/MoneyPileState.h"
#include "game/persistence/ObjectState.h"
#include "game/persistence/PayPointState.h"

#include <vector>

namespace game {

struct GameData {
  int playerMoney = 0;  // whole coins, written as a JSON integer so no coin is lost
  std::vector<MachineData> machines;
  std::vector<ObjectState> objects;
  std::vector<PayPointState> payPoints;
  std::vector<MoneyPileState> moneyPiles;
};

}  // namespace game
