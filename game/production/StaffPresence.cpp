/*
 * Lists the colliders inside a volume, so that a station learns of the first arrival and the last
 * departure. Enter and Leave do not test tags; that is left to Counts.
 */
#include "game/production/StaffPresence.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace game {

namespace {
bool Live(const eng::Ref<const eng::Collider>& c) { return c && c->IsActiveInScene(); }
}  // namespace

bool StaffPresence::Counts(const eng::GameObject& object) const {
  for (std::string_view tag : tags_)
    if (object.CompareTag(tag)) return true;
  return false;
}

// Tests each entry for itself, since a const method cannot drop the stale ones.
bool StaffPresence::AnyoneInside() const { return std::any_of(inside_.begin(), inside_.end(), Live); }

void StaffPresence::ForgetGone() {
  // The engine ends the pairs of a collider that is switched off or destroyed without a
  // leave call.
  inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                               [](const eng::Ref<const eng::Collider>& c) { return !Live(c); }),
                inside_.end());
}

bool StaffPresence::Enter(const eng::Collider& staff) {
  // Stale entries go before the emptiness test, or they would hide a first arrival.
  ForgetGone();
  const bool first = inside_.empty();
  const eng::Ref<const eng::Collider> ref(&staff);
  if (std::find(inside_.begin(), inside_.end(), ref) == inside_.end()) inside_.push_back(ref);
  return first;
}

bool StaffPresence::Leave(const eng::Collider& staff) {
  const eng::Ref<const eng::Collider> ref(&staff);
  inside_.erase(std::remove(inside_.begin(), inside_.end(), ref), inside_.end());
  // With A and a switched-off B listed, A leaving must still give true.
  ForgetGone();
  return inside_.empty();
}

}  // namespace game
