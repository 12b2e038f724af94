#pragma once
// One customer's round: join the end of the shared queue, move up slot by slot to the
// cashier, wait there while the order is taken and served, take a free chair, sit and
// eat, walk to the exit point and queue again. The customer walks with its navigation
// agent and keeps its walking and idle animation in step with the agent's speed.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace eng {
class Animator;
class NavAgent;
}  // namespace eng

namespace game {

class Chair;
class NpcInventory;
class Table;

class NPCController : public eng::Behaviour {
public:
  // The shared queue in arrival order: entry i walks to queue slot i (slot 0 is the
  // cashier). Each customer stands in it at most once. Customers take themselves out when
  // they are destroyed, so the queue is empty again once a scene is torn down.
  static inline std::vector<eng::Ref<NPCController>> queue;

  // The exit point: walking into its volume after eating puts the customer back in line.
  eng::Ref<eng::GameObject> targetPosition;

  static void Fields(eng::FieldList<NPCController>& f) {
    f.add("waypoints", &NPCController::waypoints);
    f.add("targetPosition", &NPCController::targetPosition);
    f.add("noAvailableChairCanvas", &NPCController::noAvailableChairCanvas);
  }

  // The queue slots, head first; the customer keeps its own copy.
  void SetWaypoints(const std::vector<eng::Ref<eng::GameObject>>& list) { waypoints = list; }
  // The sign shown while a served customer finds no free chair.
  void SetNoAvailableChairCanvas(eng::Ref<eng::GameObject> canvas) { noAvailableChairCanvas = canvas; }

  // The sell station has handed over the whole order: look for a chair.
  void OrderCompleted();
  // Takes the first free chair, if the customer is ready to sit and not seated yet;
  // otherwise shows the no-chair sign and waits in its slot.
  void CheckAndSitInAvailableChair();
  // A chair has been cleaned: offer it to the queue, from the back to the front.
  static void NotifyNPCsAboutAvailableChair();
  void GoToTableAndChair(Table* table, Chair& chair);
  // The meal is over: leave the chair for cleaning and walk to the exit point.
  void StandUpAndMoveToTarget();

  bool IsInQueue() const { return isInQueue; }
  bool IsSitting() const { return isSitting; }
  bool IsReadyToSit() const { return readyToSit; }
  int CurrentWaypointIndex() const { return currentWaypointIndex; }
  Chair* CurrentChair() const { return currentChair.Get(); }

  void OnStart() override;
  void OnFrame() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnDestroyed() override;

private:
  void JoinQueue();
  void LeaveQueue();
  void MoveToWaypoint(int index);
  void UpdateAnimation();
  void ResetAndRejoinQueue();
  // "Idle" shown, and the next move counts as a change to walking.
  void ShowStanding();
  Chair* FindAvailableChair() const;
  void SetDestination(eng::Vec3 position);
  eng::Routine SmoothRotate(float facing);
  // Index of this customer's entry in the queue, or -1.
  int QueueIndex() const;

  std::vector<eng::Ref<eng::GameObject>> waypoints;
  eng::Ref<eng::NavAgent> agent;
  eng::Ref<eng::Animator> animator;
  bool isInQueue = false;
  bool isRunning = false;
  bool isSitting = false;
  bool readyToSit = false;
  eng::Ref<NpcInventory> npcInventory;
  eng::Ref<eng::GameObject> noAvailableChairCanvas;
  eng::Ref<Chair> currentChair;
  int currentWaypointIndex = 0;
};

}  // namespace game
