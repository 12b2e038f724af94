#pragma once
// A fingerprint of how the scene stands: every object's own active flag and local
// position, rotation and scale, walked from the roots in child order (the templates left
// out), the random generator's state, and the save file the game would write now (the
// wallet, capacities, purchases, what pay points and piles hold: whatever is saved).
// Two runs that played the same frames give the same value; recordings keep it every few
// seconds so a replay can tell where it parts from the original. It reads float bits, so
// it also tells builds apart whose float math differs (a native and a browser run).
#include <cstdint>

namespace eng {
class Scene;
}

namespace app {

class StateHash {
public:
  static uint64_t Of(const eng::Scene& scene);
};

}  // namespace app
