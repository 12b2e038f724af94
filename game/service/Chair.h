#pragma once
// One seat at a dining table. A customer may pick it only while it is neither occupied
// nor reserved. Walking into its volume seats the customer and starts the meal at the
// table; once the customer has gone the chair is dirty, shows its cleaning sign and stays
// taken until the player, a worker or the hired cleaner has stood in it for a second; the
// count starts when the first of them walks in, and one more walking in does not start it
// again. A cleaned chair is offered to the customers in the queue at once.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/production/StaffPresence.h"

namespace game {

class Table;

class Chair : public eng::Behaviour {
public:
  eng::Ref<Table> table;
  eng::Ref<eng::GameObject> cleaningCanvas;
  eng::Ref<eng::Image> cleaningProgressImage;

  static void Fields(eng::FieldList<Chair>& f);

  bool IsOccupied() const { return isOccupied; }
  bool IsReserved() const { return isReserved; }
  bool NeedsCleaning() const { return needsCleaning; }
  float CleaningTimer() const { return cleaningTimer; }
  // Someone who cleans stands in the volume.
  bool IsCleanerInside() const { return cleaners_.AnyoneInside(); }
  void Reserve() { isReserved = true; }
  // The customer has stood up: the chair waits for cleaning and stays taken until then.
  void Vacate() { needsCleaning = true; }

  void OnEnterVolume(eng::Collider& other) override;
  void OnStayInVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

private:
  void CleanChair();

  bool isOccupied = false;
  bool isReserved = false;
  bool needsCleaning = false;
  float cleaningTimer = 0.0f;
  float cleaningDuration = 1.0f;
  StaffPresence cleaners_{"Player", "Worker", "Cleaner"};  // who inside cleans
};

}  // namespace game
