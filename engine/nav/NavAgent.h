#pragma once
// A walker on the scene's navmesh: given a destination, it finds the way round the
// obstacles and walks there through the crowd, keeping clear of the other agents, slows
// down and stops within stoppingDistance, and turns to face the way it walks.
//
// It joins the crowd when its object becomes active in the scene (or when the navmesh is
// built, if that comes later) and leaves it when the object goes inactive or is destroyed.
// The crowd owns the position while the agent walks: place the object with Warp. An
// object moved by other code is picked up where it was put and walks on from there.
//
// An agent that stands still with nobody touching it rests: it stays in the crowd as
// something the others steer round and bump into, but the crowd does no work for it
// until it is sent somewhere, moved, or another agent comes close enough to push it.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

#include <cstddef>
#include <cstdint>

namespace eng {

class Rigidbody;

class NavAgent : public Component {
public:
  // Scene-set.
  float speed = 3.5f;            // top speed, units per second
  float acceleration = 8.0f;     // units per second squared, speeding up and braking
  float angularSpeed = 360.0f;   // degrees per second of turning to face the walk; 0 never turns
  float stoppingDistance = 0.0f; // stops this close to the destination
  float radius = 0.4f;           // kept between agents
  float height = 2.0f;

  static void Fields(FieldList<NavAgent>& f);

  // Walks to the navmesh point nearest to `target`. False when `target` is far from the
  // navmesh; the agent then keeps what it was doing. Before the navmesh is built the
  // destination is kept and walked to once it is.
  bool SetDestination(Vec3 target);
  // The destination as last set (not moved onto the navmesh).
  Vec3 Destination() const { return state_.destination; }
  // World velocity; zero when standing (also once arrived) and off the navmesh.
  Vec3 Velocity() const;
  // Length of the walk still ahead: along the path while walking, the straight distance
  // once arrived, 0 without a destination, and infinity while the path is not known yet.
  float RemainingDistance() const;
  // A path to the destination is known (walking it, or arrived at its end).
  bool HasPath() const;
  // A destination is set but its path is not known yet (being searched, or the agent is
  // not on the navmesh yet).
  bool PathPending() const;
  // Stopped within stoppingDistance of the destination.
  bool HasArrived() const { return state_.hasDestination && state_.arrived; }
  // Walking in the crowd (active in the scene, with a navmesh under it).
  bool IsOnNavMesh() const { return state_.crowdIndex >= 0; }
  // Standing out of the crowd's work (see above).
  bool IsResting() const { return state_.resting; }
  // Puts the object at `position` (its navmesh point in X and Z, `position`'s Y) and drops
  // the destination: for placing an agent when it comes into the world. False, and nothing
  // moves, when `position` is far from the navmesh.
  bool Warp(Vec3 position);

private:
  friend class NavWorld;

  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDetach() override;

  // The rigid body on the same object, if any. Components only come (they go all at once,
  // with the object), so the answer holds while their number stays.
  Rigidbody* Body();

  // The walking state.
  struct State {
    bool registered = false;
    int crowdIndex = -1;
    bool hasDestination = false;
    bool arrived = false;
    bool resting = false;
    bool offMeshReported = false;  // the "no navmesh here" error was logged for this spot
    Vec3 destination{0.0f};
    Vec3 target{0.0f};             // destination moved onto the navmesh
    Vec3 lastPosition{0.0f};       // where the crowd last put the object
    float remaining = 0.0f;        // path length after the last step, for braking
    Rigidbody* body = nullptr;     // Body()'s answer while the object has bodyLookedUpAt components
    size_t bodyLookedUpAt = 0;
  };
  InstanceState<State> state_;
};

}  // namespace eng
