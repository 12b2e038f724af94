#include "game/staff/FoodRunner.h"

#include "engine/scene/Scene.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"

namespace game {

namespace {
constexpr float kRoomLook = 0.25f;  // how often a runner waiting at a full counter looks again
}  // namespace

void FoodRunner::Fields(eng::FieldList<FoodRunner>& f) {
  f.add("feeders", &FoodRunner::feeders)
      .add("carryCapacity", &FoodRunner::carryCapacity)
      .within(1, 20)
      .add("handlingTime", &FoodRunner::handlingTime)
      .add("pickupOffset", &FoodRunner::pickupOffset)
      .add("dropOffset", &FoodRunner::dropOffset)
      .add("carryHeight", &FoodRunner::carryHeight)
      .add("carrySpacing", &FoodRunner::carrySpacing);
  AddWalkerFields(f);
}

void FoodRunner::OnDestroyed() {
  // The places kept on the counter for the stack it carried are free again.
  if (line_)
    for (size_t i = 0; i < carried_.size(); ++i) line_->ReleasePlace();
}

BurgerFlyScript* FoodRunner::ChooseLine() const {
  BurgerFlyScript* best = nullptr;
  int bestRoom = 0;
  for (const eng::Ref<BurgerFlyScript>& line : feeders) {
    if (!line || !line->Owner().IsActiveInScene() || !line->burgerMaker ||
        !line->burgerMaker->Owner().IsActiveInScene() || line->burgerMaker->CountBurgersOnTable() < 1)
      continue;
    const int room = line->RoomOnCounter();
    if (room > bestRoom) {
      bestRoom = room;
      best = line.Get();
    }
  }
  return best;
}

eng::Routine FoodRunner::Work() {
  while (true) {
    if (carried_.empty()) {
      line_ = ChooseLine();
      if (!line_) {
        co_await StartRoutine(Rest());
        continue;
      }
      co_await StartRoutine(Fetch(line_));
      if (carried_.empty()) continue;
    }
    // A stack in hand goes to its own counter and nowhere else.
    if (line_) co_await StartRoutine(Deliver(line_));
    else co_await eng::Seconds{kRoomLook};
  }
}

eng::Routine FoodRunner::Fetch(eng::Ref<BurgerFlyScript> line) {
  co_await StartRoutine(WalkTo(line->burgerMaker->OwnerTransform().Position() + pickupOffset));
  // No more than the counter has room for: each item taken keeps its place there.
  while (line && CarriedCount() < carryCapacity && line->RoomOnCounter() >= 1) {
    if (!line->burgerMaker || line->burgerMaker->CountBurgersOnTable() < 1) break;
    co_await eng::Seconds{handlingTime};
    if (!line || !TakeFromMachine(*line)) break;
  }
}

bool FoodRunner::TakeFromMachine(BurgerFlyScript& line) {
  BurgerMaker* machine = line.burgerMaker.Get();
  const eng::Ref<eng::GameObject> top = machine ? machine->GetLastBurger() : eng::Ref<eng::GameObject>();
  if (!top || !line.burgerPrefab || !line.KeepPlace()) return false;
  const eng::Vec3 at{0.0f, carryHeight + carrySpacing * static_cast<float>(carried_.size()), 0.0f};
  eng::GameObject& item =
      GetScene().Create(*line.burgerPrefab, OwnerTransform().Position() + at, eng::IdentityQuat(), &Owner());
  carried_.emplace_back(item);
  machine->RemoveBurger(top.Get());
  return true;
}

eng::Routine FoodRunner::Deliver(eng::Ref<BurgerFlyScript> line) {
  if (!line || !line->tableTransform) co_return;
  co_await StartRoutine(WalkTo(line->tableTransform->transform.Position() + dropOffset));
  while (line && !carried_.empty()) {
    co_await eng::Seconds{handlingTime};
    if (!line) break;
    if (!line->AddToCounter()) {
      // A counter filled all the same keeps the stack in hand until a sale makes room.
      co_await eng::Seconds{kRoomLook};
      continue;
    }
    const eng::Ref<eng::GameObject> top = carried_.back();
    carried_.pop_back();
    if (top) GetScene().Destroy(*top);
    ++delivered_;
  }
}

}  // namespace game
