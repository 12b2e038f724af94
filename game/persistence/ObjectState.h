#pragma once
#include <string>

namespace game {

// One saved scene object: its name and its own active flag.
struct ObjectState {
  std::string objectId;
  bool isActive = false;
};

}  // namespace game
