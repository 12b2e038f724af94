/*
 * Passes an agent's requests and questions on to the scene's NavWorld, which does the work on the
 * agent's own state. Enabling registers the agent there, and disabling or detaching takes it out.
 */
#include "engine/nav/NavAgent.h"

#include "engine/nav/NavWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace eng {

void NavAgent::Fields(FieldList<NavAgent>& f) {
  f.add("speed", &NavAgent::speed)
      .add("acceleration", &NavAgent::acceleration)
      .add("angularSpeed", &NavAgent::angularSpeed)
      .add("stoppingDistance", &NavAgent::stoppingDistance)
      .add("radius", &NavAgent::radius)
      .add("height", &NavAgent::height);
}

bool NavAgent::SetDestination(Vec3 target) { return GetScene().Nav().SetDestination(*this, target); }

Vec3 NavAgent::Velocity() const { return GetScene().Nav().Velocity(*this); }

float NavAgent::RemainingDistance() const { return GetScene().Nav().RemainingDistance(*this); }

bool NavAgent::HasPath() const { return GetScene().Nav().HasPath(*this); }

bool NavAgent::PathPending() const { return GetScene().Nav().PathPending(*this); }

bool NavAgent::Warp(Vec3 position) { return GetScene().Nav().Warp(*this, position); }

Rigidbody* NavAgent::Body() {
  // A null answer is kept too. The agent is itself a component, so the count is never the initial
  // 0 and the first call does look.
  const size_t components = Owner().Components().size();
  if (state_.bodyLookedUpAt != components) {
    state_.body = GetComponent<Rigidbody>();
    state_.bodyLookedUpAt = components;
  }
  return state_.body;
}

void NavAgent::EngineEnable() { GetScene().Nav().Register(*this); }

void NavAgent::EngineDisable() { GetScene().Nav().Unregister(*this); }

// Unregister returns at once for an agent that is not registered, so a detach after a disable does
// nothing more.
void NavAgent::EngineDetach() { GetScene().Nav().Unregister(*this); }

}  // namespace eng
