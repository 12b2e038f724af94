#pragma once
#include "game/persistence/SavedRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// The contents of the save file: the values of each member, in the layout's order (see
// SaveLayout), those of the game as it stands or those a file holds (an amount the file
// leaves out is empty).
struct GameData {
  std::vector<std::optional<int64_t>> amounts;
  std::vector<std::vector<SavedRecord>> lists;
};

}  // namespace game
