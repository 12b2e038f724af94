// One step of the crowd: objects moved by other code picked up, each agent's speed limit
// for braking, the crowd's own step, positions and facings written back, and agents put to
// rest or woken.
#include "engine/nav/NavWorldParts.h"

#include "engine/physics/Rigidbody.h"

#include <DetourCommon.h>

#include <algorithm>

namespace eng {

using namespace navparts;

namespace {

// An agent told to stop right at its destination stops this close to it.
constexpr float kArriveTolerance = 0.05f;
// A move of an agent's object larger than this was made by someone else.
constexpr float kMovedTolerance = 1e-3f;
// Moves up to this far are nudges the agent follows; longer ones put it down afresh.
constexpr float kNudgeReach = 1.0f;
// Slower than this, an agent keeps its facing.
constexpr float kTurnMinSpeed = 0.1f;
// A walker wakes the resting agents it comes this close to touching, and looks this many of
// its steps ahead on top of that, so that nothing it bumps into is resting.
constexpr float kTouchGap = 0.05f;
constexpr float kTouchSteps = 2.0f;
// Standing agents that overlap by more than this push each other apart before they rest.
constexpr float kOverlapTolerance = 0.01f;
// Each walker looks for a shortcut past its next corner every this many steps.
constexpr unsigned kShortcutSteps = 4;
// Standing agents move slower than this (the crowd rounds smaller speeds to zero).
constexpr float kStillSpeed = 1e-4f;

float StopDistance(const NavAgent& agent) { return std::max(agent.stoppingDistance, kArriveTolerance); }

bool Still(const dtCrowdAgent& a) { return dtVlen(a.vel) < kStillSpeed; }

// How close to touching another agent `a` comes before it counts as touching: a walker
// looks a few of its steps ahead, a standing agent only touches what it overlaps.
float Reach(const dtCrowdAgent& a, float dt) {
  return Still(a) ? -kOverlapTolerance : kTouchGap + dtVlen(a.vel) * dt * kTouchSteps;
}

}  // namespace

void NavWorld::SyncParams(NavAgent& agent) {
  const NavAgent::State& s = agent.state_;
  dtCrowdAgentParams params = BaseParams(agent);
  const bool walking = s.hasDestination && !s.arrived;
  // Standing agents make no avoiding moves of their own: they stay put until pushed. A
  // walker with nobody and no wall near it (as of the last step) takes the way it steers
  // as it is: the avoidance's coarse choice of velocities would not follow its braking.
  const dtCrowdAgent* a = crowd_->getAgent(s.crowdIndex);
  if (walking && (a->nneis > 0 || a->boundary.getSegmentCount() > 0)) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  // The look for a shortcut is a ray cast along the navmesh: the agents take turns at it,
  // which finds the same shortcuts a few centimetres later.
  if ((steps_ + unsigned(s.crowdIndex)) % kShortcutSteps != 0u) params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
  if (walking && std::isfinite(s.remaining) && params.maxAcceleration > 0.0f) {
    // Brake so as to come to rest at the stopping distance. The crowd itself already slows
    // an agent within two radii of the end of its path, by the share of that distance left.
    const float left = std::max(0.0f, s.remaining - StopDistance(agent));
    // Planned at half the agent's acceleration: the crowd's avoidance eases off more gently
    // than it could, and the agent must still make the stop.
    const float brake = std::sqrt(params.maxAcceleration * left);
    const float crowdScale = std::min(1.0f, s.remaining / (2.0f * params.radius));
    if (crowdScale > 0.0f) params.maxSpeed = std::min(params.maxSpeed, brake / crowdScale);
  }
  crowd_->updateAgentParameters(s.crowdIndex, &params);
}

void NavWorld::Arrive(NavAgent& agent) {
  NavAgent::State& s = agent.state_;
  crowd_->resetMoveTarget(s.crowdIndex);
  dtCrowdAgent* a = crowd_->getEditableAgent(s.crowdIndex);
  for (int i = 0; i < 3; ++i) a->vel[i] = a->nvel[i] = a->dvel[i] = 0.0f;
  s.arrived = true;
  SyncParams(agent);
}

void NavWorld::WriteBack(NavAgent& agent, float dt) {
  NavAgent::State& s = agent.state_;
  const dtCrowdAgent* a = crowd_->getAgent(s.crowdIndex);
  if (s.hasDestination && !s.arrived && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
    s.remaining = PathLength(*a);
    if (s.remaining <= StopDistance(agent)) Arrive(agent);
  }
  Transform& t = agent.OwnerTransform();
  const Vec3 next(a->npos[0], t.Position().y, a->npos[2]);
  MoveObject(agent, next);
  s.lastPosition = t.Position();

  // Turn toward the walk, no faster than angularSpeed.
  const float vx = a->vel[0], vz = a->vel[2];
  if (agent.angularSpeed > 0.0f && std::hypot(vx, vz) > kTurnMinSpeed) {
    const float want = glm::degrees(std::atan2(vx, vz));
    float delta = std::fmod(want - HeadingDegrees(t.Rotation()) + 540.0f, 360.0f) - 180.0f;
    const float step = agent.angularSpeed * dt;
    delta = std::clamp(delta, -step, step);
    t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(delta), kUp) * t.Rotation()));
  }
}

void NavWorld::Rest(NavAgent& agent) {
  // The crowd leaves agents in any state but walking out of its work; it still keeps
  // them on its proximity grid, so the others avoid them and collide with them.
  crowd_->getEditableAgent(agent.state_.crowdIndex)->state = DT_CROWDAGENT_STATE_INVALID;
  agent.state_.resting = true;
}

void NavWorld::Wake(NavAgent& agent) {
  if (!agent.state_.resting) return;
  crowd_->getEditableAgent(agent.state_.crowdIndex)->state = DT_CROWDAGENT_STATE_WALKING;
  agent.state_.resting = false;
}

void NavWorld::RestOrWake(NavAgent& agent, float dt) {
  const NavAgent::State& s = agent.state_;
  const dtCrowdAgent* a = crowd_->getAgent(s.crowdIndex);
  if (a->state != DT_CROWDAGENT_STATE_WALKING) return;
  const float reach = Reach(*a, dt);
  bool touched = false;
  for (int j = 0; j < a->nneis; ++j) {
    NavAgent* other = inCrowd_[size_t(a->neis[j].idx)];
    const dtCrowdAgent* n = crowd_->getAgent(a->neis[j].idx);
    if (!other || !n->active) continue;
    const float touch = a->params.radius + n->params.radius;
    const float apart = std::sqrt(dtVdist2DSqr(a->npos, n->npos));
    if (apart < touch + reach) Wake(*other);
    // Either touching the other keeps `agent` awake: a walker coming would wake it again.
    touched = touched || apart < touch + std::max(reach, Reach(*n, dt));
  }
  const bool standing = !s.hasDestination || s.arrived;
  if (standing && Still(*a) && !touched && a->targetState == DT_CROWDAGENT_TARGET_NONE) Rest(agent);
}

void NavWorld::Update(float dt) {
  if (!crowd_ || !(dt > 0.0f)) return;
  ++steps_;
  awake_.clear();
  for (NavAgent* agent : agents_) {
    NavAgent::State& s = agent->state_;
    const Vec3 position = agent->OwnerTransform().Position();
    const float moved = HorizontalDistance(position, s.lastPosition);
    if (moved > kMovedTolerance && s.crowdIndex >= 0 && moved <= kNudgeReach) {
      // Nudged by other code (a push out of a solid): the crowd agent follows as far as
      // the navmesh lets it, keeping its path and speed.
      dtCrowdAgent* a = crowd_->getEditableAgent(s.crowdIndex);
      const float to[3] = {position.x, a->npos[1], position.z};
      a->corridor.movePosition(to, query_, &mesh_->filter);
      dtVcopy(a->npos, a->corridor.getPos());
      Wake(*agent);
    } else if (moved > kMovedTolerance) {
      // Put somewhere else by other code (or off the navmesh until now): walk on from there.
      Leave(*agent);
      if (s.hasDestination) s.arrived = false;
      Join(*agent);
    }
    if (s.crowdIndex >= 0 && !s.resting) {
      SyncParams(*agent);
      awake_.push_back(agent);
    }
  }
  crowd_->update(dt, nullptr);
  for (NavAgent* agent : agents_) {
    if (agent->state_.crowdIndex < 0) continue;
    if (!agent->state_.resting) {
      WriteBack(*agent, dt);
    } else if (Rigidbody* body = agent->Body(); body && !body->isKinematic) {
      // A resting agent's object stays where it is; a dynamic body is still handed its
      // place, since the physics pushes only moved bodies out of the solids they stand in.
      body->MoveTo(body->Position());
    }
  }
  // Only those the crowd stepped know their neighbours as they are now: one woken here
  // by a walker stays awake for the next step.
  for (NavAgent* agent : awake_) RestOrWake(*agent, dt);
}

}  // namespace eng
