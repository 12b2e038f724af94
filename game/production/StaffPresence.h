#pragma once
// Who of the staff (the player, hired workers) stands in a station's volume. A station
// that the cook and a worker share keeps working when one of them walks off: it stops
// only when the last one inside has left. Someone switched off or gone while inside
// leaves no leave call behind and no longer counts.
#include "engine/scene/Ref.h"

#include <vector>

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace game {

class StaffPresence {
public:
  // Tagged "Player" or "Worker".
  static bool IsStaff(const eng::GameObject& object);

  // Counts `staff` in (once, however often it is told); true when nobody was inside before.
  bool Enter(const eng::Collider& staff);
  // Counts `staff` out; true when nobody is left inside.
  bool Leave(const eng::Collider& staff);

private:
  void ForgetGone();

  std::vector<eng::Ref<const eng::Collider>> inside_;
};

}  // namespace game
