#include "game/customers/NPCSpawner.h"

#include "game/customers/NPCController.h"
#include "game/customers/NPCPool.h"
#include "game/customers/Waypoint.h"

namespace game {

void NPCSpawner::OnStart() { timeSinceLastSpawn = 0.0f; }

void NPCSpawner::OnFrame() {
  timeSinceLastSpawn += DeltaTime();
  if (timeSinceLastSpawn >= spawnInterval && IsWaypointAvailable()) {
    SpawnNPC();
    timeSinceLastSpawn = 0.0f;
  }
}

Waypoint* NPCSpawner::FreeMarker() const {
  for (const auto& slot : waypoints) {
    if (!slot) continue;
    if (auto* marker = slot->GetComponent<Waypoint>(); marker && !marker->IsOccupied) return marker;
  }
  return nullptr;
}

bool NPCSpawner::IsWaypointAvailable() const { return FreeMarker() != nullptr; }

void NPCSpawner::SpawnNPC() {
  NPCPool* pool = NPCPool::Instance.Get();
  eng::GameObject* npc = pool ? pool->GetNPC() : nullptr;
  if (!npc) return;
  // The customer stays at the entry point where the pool put it: its first frame puts it
  // in line behind everyone already queued, and it walks there.
  FreeMarker()->IsOccupied = true;
  if (auto* controller = npc->GetComponent<NPCController>()) {
    controller->SetWaypoints(waypoints);
    controller->targetPosition = targetPosition;
    controller->SetNoAvailableChairCanvas(noAvailableChairCanvas);
  }
}

}  // namespace game
