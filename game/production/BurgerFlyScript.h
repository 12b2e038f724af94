#pragma once
// The feeder between a production machine and its serving counter: while the player stands
// in its zone it takes the machine's top item once a second and flies a copy of it along an
// arch onto the counter, where the counter's pile grows by one when the copy lands. It goes
// on as soon as the machine has an item again and the counter room, for as long as he stays.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <string>

namespace eng {
class AudioSource;
class Collider;
}  // namespace eng

namespace game {

class BurgerMaker;
class TableInventory;

class BurgerFlyScript : public eng::Behaviour {
public:
  eng::Ref<BurgerMaker> burgerMaker;
  eng::Ref<eng::GameObject> tableTransform;  // the counter: landing point, carries the pile
  eng::Ref<eng::GameObject> burgerPrefab;    // what flies
  eng::Ref<eng::GameObject> TragetDestroy;
  float moveSpeed = 1.0f;      // curve parameter per second: a flight lasts 1 / moveSpeed seconds
  float heightOffset = 10.0f;  // height of the arch's control points
  std::string transferSound;
  eng::Ref<eng::AudioSource> audioSource;

  static void Fields(eng::FieldList<BurgerFlyScript>& f);

  // Cubic Bezier point at t (not clamped).
  static eng::Vec3 GetBezierPoint(eng::Vec3 start, eng::Vec3 control1, eng::Vec3 control2, eng::Vec3 end, float t);

  bool IsPlayerInTrigger() const { return playerInTrigger; }
  // Free places on the counter: those of the items in flight to it and those kept for the
  // hired runner's stack are taken.
  int RoomOnCounter() const;
  // The hired runner keeps a place on the counter for each item it takes off the machine,
  // so the feeder cannot fill the counter under the runner's stack. False without room.
  bool KeepPlace();
  // Gives a kept place back: its item will not come.
  void ReleasePlace();
  // Puts one item on the counter in a kept place. False, keeping the place, when the
  // counter is full all the same (filled by something else): nothing lands on a full counter.
  bool AddToCounter();

  void OnStart() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

private:
  eng::Routine TransferBurgersSequentially();
  void MoveBurgerToTable();
  eng::Routine MoveBurgerInCircularPath(eng::Ref<eng::GameObject> burger, eng::Vec3 targetPosition);

  bool playerInTrigger = false;
  eng::Ref<TableInventory> tableInventory;
  eng::RoutineHandle transferRoutine_;
  int placesKept_ = 0;  // on the counter, for the items in the air and the runner's stack
  bool ready_ = false;  // first frame done with the machine and the flying item set
};

}  // namespace game
