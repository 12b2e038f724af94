#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace eng {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!Owner().IsActiveInScene()) {
    Log::Error("Routine not started: object '{}' is inactive", Owner().Path());
    return {};
  }
  return GetScene().Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(this, handle); }

void Behaviour::StopAllRoutines() { GetScene().Routines().StopAll(this); }

bool Behaviour::IsRunning(RoutineHandle handle) const { return GetScene().Routines().IsRunning(handle); }

const Time& Behaviour::GetTime() const { return GetScene().time; }

void Behaviour::EngineDisable() {
  if (!routines_.empty()) StopAllRoutines();
}

}  // namespace eng
