#include "game/staff/StaffWalker.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
constexpr float kMovingSpeed = 0.1f;  // slower than this counts as standing
constexpr float kRestPause = 0.5f;    // between two looks for work at the rest point
// A walker standing still this close to its spot is there: the crowd may keep it a little
// short of a spot squeezed between obstacles or other walkers.
constexpr float kCloseEnough = 0.75f;
}  // namespace

void StaffWalker::OnStart() {
  agent_ = GetComponent<eng::NavAgent>();
  animator_ = GetComponent<eng::Animator>();
  ready_ = static_cast<bool>(agent_);
  if (!ready_) eng::Log::Error("'{}' has no NavAgent; the hire stands still.", Owner().Path());
}

void StaffWalker::OnFrame() {
  if (!ready_) return;
  if (!IsRunning(work_)) work_ = StartRoutine(Work());
  ShowFigure();
}

void StaffWalker::ShowFigure() {
  if (!animator_) return;
  const bool moving = eng::Length(agent_->Velocity()) > kMovingSpeed;
  const bool carrying = Carrying();
  animator_->Play(moving ? (carrying ? "RunCarry" : "Walking") : (carrying ? "IdleCarry" : "Idle"));
}

bool StaffWalker::Arrived() const {
  if (!agent_) return false;
  if (agent_->HasArrived()) return true;
  return !agent_->PathPending() && agent_->RemainingDistance() < kCloseEnough &&
         eng::Length(agent_->Velocity()) < kMovingSpeed;
}

bool StaffWalker::Head(eng::Vec3 spot) { return agent_ && agent_->SetDestination(spot); }

eng::Routine StaffWalker::WalkTo(eng::Vec3 spot) {
  if (!Head(spot)) co_return;
  float walked = 0.0f;
  do {
    co_await eng::NextFrame{};
    walked += DeltaTime();
  } while (!Arrived() && walked < kGiveUpWalking);
}

eng::Routine StaffWalker::Rest() {
  if (restPoint) co_await StartRoutine(WalkTo(restPoint->transform.Position()));
  co_await eng::Seconds{kRestPause};
}

}  // namespace game
