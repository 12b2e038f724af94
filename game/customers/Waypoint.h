#pragma once
// Marks one queue slot. The spawner brings in one customer for each marker, once: a
// marker it has used stays occupied for the rest of the run, so the crowd's size is the
// number of markers.
#include "engine/scene/Behaviour.h"

namespace game {

class Waypoint : public eng::Behaviour {
public:
  bool IsOccupied = false;

  void OnCreate() override { IsOccupied = false; }
};

}  // namespace game
