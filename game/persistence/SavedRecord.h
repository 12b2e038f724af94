#pragma once
#include <string>

namespace game {

// One record of a list in the save file: whose it is (a machine's id, a scene object's
// name) and its one value (a count, or 1 and 0 for a flag).
struct SavedRecord {
  std::string name;
  int value = 0;

  friend bool operator==(const SavedRecord&, const SavedRecord&) = default;
};

}  // namespace game
