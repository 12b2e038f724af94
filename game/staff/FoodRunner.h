#pragma once
// The hired runner: carries food from the machines to their counters on foot, as the cook
// does at the feeders but walking. It picks the open line whose counter has the most room
// and whose machine holds food, walks to the machine, takes a stack off it (one item each
// `handlingTime`, at most `carryCapacity` and no more than the counter has room for),
// carries it on its hands to the counter and puts the items on it one by one.
//
// An item taken from a machine is never lost: each keeps its place on the counter (the
// line's feeder counts the places kept, with its own items in flight), so the cook feeding
// the counter meanwhile cannot fill it under the stack; a counter full all the same keeps
// the runner waiting beside it with the rest of its stack until a sale makes room.
//
// The runner carries the tag "Runner", which no machine, feeder, chair or station reacts
// to: walking past them starts or cleans nothing.
#include "game/staff/StaffWalker.h"

#include <vector>

namespace game {

class BurgerFlyScript;

class FoodRunner : public StaffWalker {
public:
  // The lines it serves: each feeder names its machine, its counter and its food. Lines
  // whose feeder is switched off (the machine not bought yet) are left out.
  std::vector<eng::Ref<BurgerFlyScript>> feeders;
  int carryCapacity = 4;
  float handlingTime = 0.5f;                        // seconds to pick up or put down one item
  eng::Vec3 pickupOffset{0.0f, 0.0f, -1.5f};        // where it stands, from the machine
  eng::Vec3 dropOffset{0.0f, 0.0f, 1.1f};           // where it stands, from the counter
  float carryHeight = 1.2f;                         // the lowest carried item above its feet
  float carrySpacing = 0.25f;                       // between two carried items

  static void Fields(eng::FieldList<FoodRunner>& f);

  void OnDestroyed() override;

  int CarriedCount() const { return static_cast<int>(carried_.size()); }
  // Items it has put on counters since the game started.
  int ItemsDelivered() const { return delivered_; }

protected:
  eng::Routine Work() override;
  bool Carrying() const override { return !carried_.empty(); }

private:
  // The line to serve next, or null.
  BurgerFlyScript* ChooseLine() const;
  eng::Routine Fetch(eng::Ref<BurgerFlyScript> line);
  eng::Routine Deliver(eng::Ref<BurgerFlyScript> line);
  // Takes the machine's top item onto the carried stack; false when it has none.
  bool TakeFromMachine(BurgerFlyScript& line);

  eng::Ref<BurgerFlyScript> line_;                  // the line of the stack it fetches or carries
  std::vector<eng::Ref<eng::GameObject>> carried_;  // bottom first, shown on its hands
  int delivered_ = 0;
};

}  // namespace game
