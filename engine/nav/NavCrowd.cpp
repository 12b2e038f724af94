// The crowd's bookkeeping: agents joining and leaving it, their destinations and warps,
// and what an agent asks about its walk.
#include "engine/nav/NavWorldParts.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

using namespace navparts;

// Gives agents a place in the Detour crowd, takes it away, and answers questions about their walk,
// with agent.state_ as the shared record. Register lists an agent even when there is no crowd yet,
// and Join then gives it a crowd slot; crowdIndex below 0 means it has none. Leave gives up the
// slot but keeps the destination, so a later Join takes the walk up again. New destinations and
// resumed ones both go through RequestMove, which snaps them to the navmesh.
dtCrowdAgentParams navparts::BaseParams(const NavAgent& agent) {
  dtCrowdAgentParams p{};
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(agent.speed, 0.0f);
  p.collisionQueryRange = p.radius * 4.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  // Obstacle avoidance is left out here: SyncParams adds it for walkers with a neighbour or wall
  // near, and drops the OPTIMIZE_VIS flag on most steps.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return p;
}

void NavWorld::MoveObject(NavAgent& agent, Vec3 p) {
  if (Rigidbody* body = agent.Body())
    body->MoveTo(p);
  else
    agent.OwnerTransform().SetPosition(p);
}

const dtCrowdAgent* NavWorld::CrowdAgent(const NavAgent& agent) const {
  return agent.state_.crowdIndex >= 0 && crowd_ ? crowd_->getAgent(agent.state_.crowdIndex) : nullptr;
}

void NavWorld::Register(NavAgent& agent) {
  if (agent.state_.registered) return;
  agent.state_.registered = true;
  agent.state_.offMeshReported = false;
  // The list holds bare pointers that Build and Update walk through, so an agent must be
  // unregistered before it is destroyed.
  agents_.push_back(&agent);
  Join(agent);
}

void NavWorld::Unregister(NavAgent& agent) {
  if (!agent.state_.registered) return;
  Leave(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  agent.state_.registered = false;
}

bool NavWorld::Join(NavAgent& agent) {
  if (!crowd_) return false;
  NavAgent::State& s = agent.state_;
  const Vec3 position = agent.OwnerTransform().Position();
  // Stored even if the join fails: Update tries again only once the object has moved away from
  // this spot.
  s.lastPosition = position;
  unsigned int ref;
  Vec3 start;
  if (!Nearest(position, ref, start)) {
    if (!s.offMeshReported)
      Log::Error("NavAgent on '{}': no navmesh near {}; it stays where it is", agent.Owner().Path(), VecText(position));
    s.offMeshReported = true;
    return false;
  }
  const dtCrowdAgentParams params = BaseParams(agent);
  const int index = crowd_->addAgent(&start.x, &params);
  if (index < 0) {
    if (!s.offMeshReported)
      Log::Error("NavAgent on '{}': the crowd is full ({} agents); raise maxAgents", agent.Owner().Path(),
                 settings_.maxAgents);
    s.offMeshReported = true;
    return false;
  }
  s.crowdIndex = index;
  s.resting = false;
  s.offMeshReported = false;
  // The list maps crowd slots to agents and grows on demand: slot 5 in a list of 3 makes it 6
  // long, with nulls between.
  if (inCrowd_.size() <= size_t(index)) inCrowd_.resize(size_t(index) + 1, nullptr);
  inCrowd_[size_t(index)] = &agent;
  // Takes up a walk set before there was a crowd or kept through Leave. crowdIndex must be set by
  // now, or RequestMove would send nothing to the crowd.
  if (s.hasDestination && !s.arrived && !RequestMove(agent)) {
    Log::Warning("NavAgent on '{}': destination {} is off the navmesh; it stands still", agent.Owner().Path(),
                 VecText(s.destination));
    s.hasDestination = false;
  }
  SyncParams(agent);
  return true;
}

void NavWorld::Leave(NavAgent& agent) {
  NavAgent::State& s = agent.state_;
  if (s.crowdIndex >= 0 && crowd_) {
    crowd_->removeAgent(s.crowdIndex);
    inCrowd_[size_t(s.crowdIndex)] = nullptr;
  }
  s.crowdIndex = -1;
  s.resting = false;
}

bool NavWorld::RequestMove(NavAgent& agent) {
  NavAgent::State& s = agent.state_;
  unsigned int ref;
  Vec3 target;
  if (!Nearest(s.destination, ref, target)) return false;
  s.target = target;
  s.arrived = false;
  // Infinite until WriteBack measures the new path, so SyncParams does not brake for the distance
  // left on the old one.
  s.remaining = kInfinity;
  if (s.crowdIndex >= 0) {
    // The crowd skips resting agents, so a request made without waking the agent would go
    // unanswered.
    Wake(agent);
    crowd_->requestMoveTarget(s.crowdIndex, ref, &target.x);
  }
  return true;
}

bool NavWorld::SetDestination(NavAgent& agent, Vec3 target) {
  NavAgent::State& s = agent.state_;
  if (!Finite(target)) return false;
  const bool hadDestination = s.hasDestination, wasArrived = s.arrived;
  const Vec3 oldDestination = s.destination;
  s.destination = target;
  s.hasDestination = true;
  s.arrived = false;
  if (!crowd_) return true;  // walked to once the navmesh is built
  // RequestMove fails before it changes the target or the crowd, so putting these three values
  // back leaves the earlier walk running.
  if (!RequestMove(agent)) {
    s.destination = oldDestination;
    s.hasDestination = hadDestination;
    s.arrived = wasArrived;
    return false;
  }
  return true;
}

bool NavWorld::Warp(NavAgent& agent, Vec3 position) {
  if (!Finite(position)) return false;
  NavAgent::State& s = agent.state_;
  Vec3 placed = position;
  if (crowd_) {
    unsigned int ref;
    Vec3 onMesh;
    if (!Nearest(position, ref, onMesh)) return false;
    // Only x and z are snapped; the height stays the caller's. With the mesh ending at x = 10, a
    // warp to (12, 0.5, 3) lands at (10, 0.5, 3).
    placed = Vec3(onMesh.x, position.y, onMesh.z);
  }
  MoveObject(agent, placed);
  // Cleared before the Join below, which would otherwise resume the old walk from the new place.
  s.hasDestination = false;
  s.arrived = false;
  if (s.registered && crowd_) {
    Leave(agent);
    Join(agent);
  }
  return true;
}

Vec3 NavWorld::Velocity(const NavAgent& agent) const {
  const dtCrowdAgent* a = CrowdAgent(agent);
  return a ? Vec3(a->vel[0], 0.0f, a->vel[2]) : Vec3(0.0f);
}

float NavWorld::PathLength(const dtCrowdAgent& a) const {
  const dtPathCorridor& corridor = a.corridor;
  if (corridor.getPathCount() == 0) return 0.0f;
  // The crowd already knows the next corners of the walk: along them, and then straight
  // on when they stop short of the end. That is exact for the last stretch, where
  // braking and arriving need it, and never more than the true length further out.
  const float* target = corridor.getTarget();
  float length = 0.0f;
  float x = a.npos[0], z = a.npos[2];
  for (int i = 0; i < a.ncorners; ++i) {
    length += std::hypot(a.cornerVerts[3 * i] - x, a.cornerVerts[3 * i + 2] - z);
    x = a.cornerVerts[3 * i];
    z = a.cornerVerts[3 * i + 2];
  }
  const bool reachesEnd = a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
  // From (0, 0), a corner at (3, 4) adds 5; if it is not the end and the target is (3, 10),
  // another 6 makes 11.
  if (!reachesEnd) length += std::hypot(target[0] - x, target[2] - z);
  return length;
}

float NavWorld::RemainingDistance(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  if (!s.hasDestination) return 0.0f;
  // Arrive has reset the crowd's move target, so the distance is measured to the snapped target
  // kept in the state.
  if (s.arrived) return HorizontalDistance(agent.OwnerTransform().Position(), s.target);
  const dtCrowdAgent* a = CrowdAgent(agent);
  if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return kInfinity;
  return PathLength(*a);
}

bool NavWorld::HasPath(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  const dtCrowdAgent* a = CrowdAgent(agent);
  return s.hasDestination && a && (s.arrived || a->targetState == DT_CROWDAGENT_TARGET_VALID);
}

bool NavWorld::PathPending(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  if (!s.hasDestination || s.arrived) return false;
  const dtCrowdAgent* a = CrowdAgent(agent);
  if (!a) return true;
  // A failed search is not among these states, so it reads as neither pending here nor as a path
  // in HasPath.
  return a->targetState == DT_CROWDAGENT_TARGET_REQUESTING || a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace eng
