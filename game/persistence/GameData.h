#pragma once
// The contents of the save file: the wallet, one record per production machine and one
// per saved scene object. Plain data; members in the order they appear in the file.
#include "game/persistence/MachineData.h"
#include "game/persistence/ObjectState.h"

#include <vector>

namespace game {

struct GameData {
  int playerMoney = 0;  // whole coins, written as a JSON integer so no coin is lost
  std::vector<MachineData> machines;
  std::vector<ObjectState> objects;
};

}  // namespace game
