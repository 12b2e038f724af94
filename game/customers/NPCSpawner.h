#pragma once
// Brings customers in from the pool, one every spawnInterval seconds, while a queue-slot
// marker is still free. Each marker admits one customer for the whole run, so the crowd
// that circulates through the restaurant has one customer per marker.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace game {

class Waypoint;

class NPCSpawner : public eng::Behaviour {
public:
  float spawnInterval = 3.0f;
  // The queue slots, head (the cashier) first. Only slots with a Waypoint marker count
  // for spawning; customers queue on all of them.
  std::vector<eng::Ref<eng::GameObject>> waypoints;
  // The exit point, with a volume: customers that walk into it after eating queue again.
  eng::Ref<eng::GameObject> targetPosition;
  // The sign shown while a served customer finds no free chair.
  eng::Ref<eng::GameObject> noAvailableChairCanvas;

  static void Fields(eng::FieldList<NPCSpawner>& f) {
    f.add("spawnInterval", &NPCSpawner::spawnInterval);
    f.add("waypoints", &NPCSpawner::waypoints);
    f.add("targetPosition", &NPCSpawner::targetPosition);
    f.add("noAvailableChairCanvas", &NPCSpawner::noAvailableChairCanvas);
  }

  // A slot marker that has not admitted its customer yet exists.
  bool IsWaypointAvailable() const;

  void OnStart() override;
  void OnFrame() override;

private:
  // The first free marker in list order, or null.
  Waypoint* FreeMarker() const;
  void SpawnNPC();

  float timeSinceLastSpawn = 0.0f;
};

}  // namespace game
