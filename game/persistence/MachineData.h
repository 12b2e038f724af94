#pragma once
#include <string>

namespace game {

// One production machine in the save file: which one, and its capacity.
struct MachineData {
  std::string machineId;  // "burgerMachine", "sodaMachine" or "friesMachine"
  int maxSpawn = 0;
};

}  // namespace game
