#include "game/customers/NPCController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCPool.h"
#include "game/customers/NpcInventory.h"
#include "game/service/Chair.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

namespace {

// Angle in degrees between two rotations; exact for small angles too.
double AngleBetween(const eng::Quat& a, const eng::Quat& b) {
  const eng::Quat r = glm::conjugate(a) * b;
  const double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
  return glm::degrees(2.0 * std::atan2(v, std::abs(double(r.w))));
}

// Moves `from` toward `to` by the fraction t along the shorter way, normalised.
eng::Quat Nlerp(const eng::Quat& from, eng::Quat to, float t) {
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

// The way a seated customer faces (degrees about the vertical axis), by the tag of the
// chair's volume; false for volumes that are no chair.
bool ChairFacing(std::string_view tag, float& degrees) {
  if (tag == "LeftChair") degrees = 180.0f;
  else if (tag == "RightChair") degrees = 0.0f;
  else if (tag == "LeftChair2") degrees = -90.0f;
  else if (tag == "RightChair2") degrees = 90.0f;
  else return false;
  return true;
}

}  // namespace

void NPCController::OnStart() {
  agent = GetComponent<eng::NavAgent>();
  animator = GetComponent<eng::Animator>();
  npcInventory = GetComponent<NpcInventory>();
  if (!agent || !agent->Warp(NPCPool::kSpawnPosition)) OwnerTransform().SetPosition(NPCPool::kSpawnPosition);
  JoinQueue();
}

void NPCController::OnFrame() {
  if (isInQueue) {
    const int index = QueueIndex();
    if (index != currentWaypointIndex) {
      currentWaypointIndex = index;
      MoveToWaypoint(index);
    }
  }
  if (!isSitting) UpdateAnimation();
}

void NPCController::OnDestroyed() { LeaveQueue(); }

int NPCController::QueueIndex() const {
  for (size_t i = 0; i < queue.size(); ++i)
    if (queue[i] == this) return static_cast<int>(i);
  return -1;
}

void NPCController::JoinQueue() {
  // A customer that walks into the exit point again while it is queued keeps its place
  // instead of taking a second one.
  if (QueueIndex() < 0) queue.emplace_back(this);
  isInQueue = true;
  currentWaypointIndex = QueueIndex();
  MoveToWaypoint(currentWaypointIndex);
}

void NPCController::LeaveQueue() {
  auto it = std::find(queue.begin(), queue.end(), this);
  if (it != queue.end()) queue.erase(it);
  isInQueue = false;
}

void NPCController::MoveToWaypoint(int index) {
  if (index >= 0 && index < static_cast<int>(waypoints.size()) && waypoints[index]) {
    SetDestination(waypoints[index]->transform.Position());
  } else {
    // More customers than slots: this one has nowhere to stand in line.
    LeaveQueue();
  }
}

void NPCController::SetDestination(eng::Vec3 position) {
  if (agent) agent->SetDestination(position);
}

void NPCController::UpdateAnimation() {
  if (!agent) return;
  const bool moving = eng::Length(agent->Velocity()) > 0.1f;
  if (moving == isRunning) return;
  if (animator) {
    animator->SetBool("Walking", moving);
    animator->SetBool("Idle", !moving);
  }
  isRunning = moving;
}

void NPCController::OrderCompleted() {
  readyToSit = true;
  CheckAndSitInAvailableChair();
}

void NPCController::CheckAndSitInAvailableChair() {
  if (!readyToSit || isSitting) return;
  Chair* chair = FindAvailableChair();
  if (!chair) {
    if (noAvailableChairCanvas) noAvailableChairCanvas->SetActive(true);
    return;
  }
  if (noAvailableChairCanvas) noAvailableChairCanvas->SetActive(false);
  chair->Reserve();
  GoToTableAndChair(chair->table.Get(), *chair);
}

Chair* NPCController::FindAvailableChair() const {
  for (Chair* chair : GetScene().FindAll<Chair>())
    if (!chair->IsOccupied() && !chair->IsReserved()) return chair;
  return nullptr;
}

void NPCController::GoToTableAndChair(Table* /*table*/, Chair& chair) {
  currentChair = &chair;
  LeaveQueue();
  const eng::Vec3 seat = chair.OwnerTransform().Position();
  eng::Log::Info("Moving to Chair at: ({:.2f}, {:.2f}, {:.2f})", seat.x, seat.y, seat.z);
  SetDestination(seat);
  if (agent && eng::Distance(OwnerTransform().Position(), seat) < agent->stoppingDistance)
    eng::Log::Info("NPC has reached the chair.");
}

void NPCController::NotifyNPCsAboutAvailableChair() {
  // From the back to the front: a customer that leaves the queue here only shifts the
  // entries already visited.
  const int count = static_cast<int>(queue.size());
  for (int i = count - 1; i >= 0; --i) {
    if (i >= static_cast<int>(queue.size())) continue;
    if (NPCController* customer = queue[i].Get()) customer->CheckAndSitInAvailableChair();
  }
}

void NPCController::StandUpAndMoveToTarget() {
  isSitting = false;
  // Off the chair and on its feet: the seated pose ends here, and the first step shows
  // walking, whatever "Walking" was when the customer sat down.
  ShowStanding();
  if (targetPosition) SetDestination(targetPosition->transform.Position());
  if (currentChair) {
    currentChair->Vacate();
    currentChair.Reset();
  }
}

void NPCController::OnEnterVolume(eng::Collider& other) {
  eng::GameObject& volume = other.Owner();
  float facing = 0.0f;
  if (ChairFacing(volume.Tag(), facing)) {
    StartRoutine(SmoothRotate(facing));
    isSitting = true;
    if (animator) animator->SetTrigger("SitEat");
  }
  if (targetPosition && targetPosition.Get() == &volume) ResetAndRejoinQueue();
}

void NPCController::ShowStanding() {
  isRunning = false;
  if (animator) {
    animator->SetBool("Walking", false);
    animator->SetBool("Idle", true);
  }
}

void NPCController::ResetAndRejoinQueue() {
  isSitting = false;
  readyToSit = false;
  ShowStanding();
  if (npcInventory) npcInventory->ClearInventory();
  JoinQueue();
}

eng::Routine NPCController::SmoothRotate(float facing) {
  const eng::Quat target = eng::EulerDegrees(0.0f, facing, 0.0f);
  eng::Transform& t = OwnerTransform();
  while (AngleBetween(t.Rotation(), target) > 0.01) {
    t.SetRotation(Nlerp(t.Rotation(), target, std::min(1.0f, 2.0f * DeltaTime())));
    co_await eng::NextFrame{};
  }
}

}  // namespace game
