#pragma once
#include <string>

namespace game {

// One pay point in the save file: its object's name and the coins still to pay, so that a
// payment begun before the game was closed goes on from there.
struct PayPointState {
  std::string objectId;
  int remainingCost = 0;
};

}  // namespace game
