#pragma once
// Who of the staff stands in a station's volume. A station that the cook and a hire share
// keeps working when one of them walks off: it stops only when the last one inside has
// left. Someone switched off or gone while inside leaves no leave call behind and no
// longer counts.
//
// Which tags count is the station's choice: the machines take the cook and the machine
// workers ("Player", "Worker"); the chairs also the hired cleaner; the sell station the cook
// and the hired cashier.
#include "engine/scene/Ref.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace game {

class StaffPresence {
public:
  // Counts the objects tagged "Player" or "Worker".
  StaffPresence() : StaffPresence({"Player", "Worker"}) {}
  explicit StaffPresence(std::initializer_list<std::string_view> tags) : tags_(tags) {}

  // Carries one of the tags this presence counts.
  bool Counts(const eng::GameObject& object) const;

  // Counts `staff` in (once, however often it is told); true when nobody was inside before.
  bool Enter(const eng::Collider& staff);
  // Counts `staff` out; true when nobody is left inside.
  bool Leave(const eng::Collider& staff);
  // Someone counted in is still inside (switched on and not gone).
  bool AnyoneInside() const;

private:
  void ForgetGone();

  std::vector<std::string_view> tags_;  // literals: they outlive every station
  std::vector<eng::Ref<const eng::Collider>> inside_;
};

}  // namespace game
