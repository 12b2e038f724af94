#include "game/production/BurgerFlyScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"

#include <algorithm>

namespace game {

namespace {
// Holds one flight's place on the counter for as long as its routine lives.
class FlightCount {
public:
  explicit FlightCount(int& count) : count_(count) { ++count_; }
  ~FlightCount() { --count_; }
  FlightCount(const FlightCount&) = delete;
  FlightCount& operator=(const FlightCount&) = delete;

private:
  int& count_;
};
}  // namespace

void BurgerFlyScript::Fields(eng::FieldList<BurgerFlyScript>& f) {
  f.add("burgerMaker", &BurgerFlyScript::burgerMaker)
      .add("tableTransform", &BurgerFlyScript::tableTransform)
      .add("burgerPrefab", &BurgerFlyScript::burgerPrefab)
      .add("TragetDestroy", &BurgerFlyScript::TragetDestroy)
      .add("moveSpeed", &BurgerFlyScript::moveSpeed)
      .add("heightOffset", &BurgerFlyScript::heightOffset)
      .add("transferSound", &BurgerFlyScript::transferSound)
      .add("audioSource", &BurgerFlyScript::audioSource);
}

eng::Vec3 BurgerFlyScript::GetBezierPoint(eng::Vec3 start, eng::Vec3 control1, eng::Vec3 control2, eng::Vec3 end,
                                          float t) {
  return eng::CubicBezier(t, start, control1, control2, end);
}

void BurgerFlyScript::OnStart() {
  // Entering the zone does nothing until this is true. A missing counter does not clear it; the
  // transfer loop then ends at its first check.
  ready_ = burgerMaker && burgerPrefab;
  if (!ready_) {
    eng::Log::Error("BurgerFlyScript on '{}' has no {}; it moves nothing.", Owner().Path(),
                    burgerMaker ? "burgerPrefab" : "burgerMaker");
  }
  if (tableTransform) tableInventory = tableTransform->GetComponent<TableInventory>();
  if (!tableInventory) eng::Log::Error("TableInventory component not found on the table.");
}

void BurgerFlyScript::OnEnterVolume(eng::Collider& other) {
  if (!ready_ || !other.Owner().CompareTag("Player")) return;
  playerInTrigger = true;
  StopRoutine(transferRoutine_);  // never two transfer routines side by side
  transferRoutine_ = StartRoutine(TransferBurgersSequentially());
}

void BurgerFlyScript::OnLeaveVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Player")) return;
  playerInTrigger = false;
  // Flights under way are routines of their own and still land.
  StopRoutine(transferRoutine_);
  transferRoutine_.Reset();
}

// Runs for as long as the player stays: an item leaves each second while the machine has
// one and the counter has room, and the feeder waits for the next one otherwise (a machine
// that cooks slower than the feeder flies, a counter that a sale has just made room on).
eng::Routine BurgerFlyScript::TransferBurgersSequentially() {
  if (!tableInventory) co_return;
  while (playerInTrigger) {
    if (burgerMaker->CountBurgersOnTable() <= 0 || RoomOnCounter() < 1) {
      co_await eng::NextFrame{};
      continue;
    }
    MoveBurgerToTable();
    co_await eng::Seconds{1.0f};
    if (TragetDestroy) TragetDestroy->SetActive(false);
  }
}

int BurgerFlyScript::RoomOnCounter() const {
  // Items still in the air have a place waiting for them, so none lands on a full counter.
  if (!tableInventory) return 0;
  return std::max(0, tableInventory->maxCapacity - tableInventory->ItemCount() - placesKept_);
}

bool BurgerFlyScript::KeepPlace() {
  if (RoomOnCounter() < 1) return false;
  ++placesKept_;
  return true;
}

void BurgerFlyScript::ReleasePlace() { placesKept_ = std::max(0, placesKept_ - 1); }

bool BurgerFlyScript::AddToCounter() {
  if (!tableInventory || tableInventory->IsFull()) return false;
  ReleasePlace();
  tableInventory->AddItem(burgerPrefab.Get());
  return true;
}

void BurgerFlyScript::MoveBurgerToTable() {
  const eng::Ref<eng::GameObject> top = burgerMaker->GetLastBurger();
  if (!top) {
    eng::Log::Info("No burger to move");
    return;
  }
  eng::GameObject& copy = GetScene().Create(*burgerPrefab, top->transform.Position(), eng::IdentityQuat());
  eng::Log::Info("Burger instantiated, starting to move");
  StartRoutine(MoveBurgerInCircularPath(copy, tableTransform->transform.Position()));
  if (audioSource && !transferSound.empty()) audioSource->PlayOnce(transferSound);
  // Removal comes last because the copy takes its starting position from this item.
  burgerMaker->RemoveBurger(top.Get());
}

eng::Routine BurgerFlyScript::MoveBurgerInCircularPath(eng::Ref<eng::GameObject> burger, eng::Vec3 targetPosition) {
  const eng::Vec3 lift{0.0f, heightOffset, 0.0f};
  const eng::Vec3 start = burger->transform.Position();
  const eng::Vec3 control1 = start + lift;
  const eng::Vec3 control2 = targetPosition + lift;
  // Counted down however the flight ends: landed, its copy destroyed, or the feeder switched off.
  const FlightCount underWay{placesKept_};
  float t = 0.0f;
  while (t < 1.0f) {
    if (!burger) co_return;
    t += DeltaTime() * moveSpeed;
    burger->transform.SetPosition(GetBezierPoint(start, control1, control2, targetPosition, t));
    co_await eng::NextFrame{};
  }
  if (!burger) co_return;
  GetScene().Destroy(*burger);
  if (tableInventory) tableInventory->AddItem(burgerPrefab.Get());
}

}  // namespace game
