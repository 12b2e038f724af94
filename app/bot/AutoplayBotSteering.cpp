// How the bot gets there: a walk planned on the navmesh, followed corner by corner with
// the joystick, planned again when it gets nowhere; then it holds still on the spot.
#include "app/bot/AutoplayBot.h"

#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace app {
namespace {

constexpr float kArriveDistance = 0.12f;  // close enough to the spot to stop
constexpr float kCornerDistance = 0.2f;   // a corner of the walk counts as passed
constexpr double kStuckSeconds = 1.0;     // a walk that gets nowhere for this long is planned again
constexpr int kMaxReplans = 3;
constexpr double kAvoidSeconds = 15.0;  // how long an unreachable object is left alone
constexpr float kStepBack = 1.0f;       // how far past a volume's edge the bot steps to walk in again

}  // namespace

void AutoplayBot::Start(const Task& task) {
  task_ = task;
  path_.clear();
  corner_ = 0;
  replans_ = 0;
  progressMark_ = PlayerPosition();
  progressCheckedAt_ = Now();
  if (task_.job == Job::None) return;
  const eng::Vec3 from = PlayerPosition();
  std::vector<eng::Vec3> walk;
  // Piles, feeders and machines react to walking in: from inside, step out first.
  if (task_.job == Job::Collect || task_.job == Job::Feed || task_.job == Job::Produce) {
    const eng::Collider* volume = VolumeOf(*task_.target);
    const eng::Collider* body = player_->GetComponent<eng::Collider>();
    if (volume && body && eng::PhysicsWorld::Overlap(body->World(), volume->World())) {
      const eng::WorldShape shape = volume->World();
      const eng::Vec3 out(task_.spot.x, task_.spot.y, shape.aabbMin.z - kStepBack);
      std::vector<eng::Vec3> leg;
      if (scene_.Nav().FindPath(from, out, leg)) walk = leg;
    }
  }
  std::vector<eng::Vec3> leg;
  if (!scene_.Nav().FindPath(walk.empty() ? from : walk.back(), task_.spot, leg)) {
    avoid_.emplace_back(task_.target, Now() + kAvoidSeconds);
    task_ = Task{};
    return;
  }
  walk.insert(walk.end(), leg.begin(), leg.end());
  for (eng::Vec3& p : walk) p.y = from.y;
  task_.spot = walk.back();
  path_ = walk;
}

void AutoplayBot::Push(eng::Vec3 direction) {
  direction.y = 0.0f;
  const float length = glm::length(direction);
  if (length < 1e-4f) return HoldStill();
  const float heading = camera_ ? camera_->Heading() : 0.0f;
  // The player turns a push by the camera's heading; the bot turns its wish back.
  const eng::Vec3 local = glm::inverse(eng::EulerDegrees(0.0f, heading, 0.0f)) * (direction / length);
  joystick_->SetAxes(local.x, local.z);
}

void AutoplayBot::HoldStill() { joystick_->SetAxes(0.0f, 0.0f); }

void AutoplayBot::Steer() {
  if (task_.job == Job::None) return HoldStill();
  const eng::Vec3 me = PlayerPosition();
  if (task_.arrived >= 0.0) {
    // Pushed off the spot (a wall, a pulse of a machine): walk back.
    if (FlatDistance(me, task_.spot) <= 0.5f) return HoldStill();
    task_.arrived = -1.0;
    Task again = task_;
    Start(again);
    return;
  }
  while (corner_ + 1 < path_.size() && FlatDistance(me, path_[corner_]) < kCornerDistance) ++corner_;
  if (corner_ + 1 >= path_.size() && FlatDistance(me, task_.spot) < kArriveDistance) {
    task_.arrived = Now();
    task_.lastLook = Now();
    return HoldStill();
  }
  if (Now() - progressCheckedAt_ >= kStuckSeconds) {
    const bool stuck = FlatDistance(me, progressMark_) < 0.1f;
    progressMark_ = me;
    progressCheckedAt_ = Now();
    if (stuck) {
      if (++replans_ > kMaxReplans) {
        avoid_.emplace_back(task_.target, Now() + kAvoidSeconds);
        task_ = Task{};
        return HoldStill();
      }
      const int replans = replans_;
      Task again = task_;
      Start(again);
      replans_ = replans;
      if (task_.job == Job::None) return HoldStill();
    }
  }
  Push(path_[std::min(corner_, path_.size() - 1)] - me);
}

}  // namespace app
