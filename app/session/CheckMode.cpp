#include "app/session/CheckMode.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/service/Chair.h"
#include "game/service/SellStation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

namespace app {

namespace {

// Runs first in every frame's pass, after that frame's fixed steps.
struct CheckProbe : eng::Behaviour {
  static constexpr int kExecutionOrder = std::numeric_limits<int>::min();
  std::function<void()> afterFrame;
  void OnFrame() override {
    if (afterFrame) afterFrame();
  }
};

std::string Describe(const eng::Collider* c) {
  if (!c) return "(gone)";
  const std::string& tag = c->Owner().Tag();
  return tag.empty() ? fmt::format("'{}'", c->Owner().Path()) : fmt::format("'{}' ({})", c->Owner().Path(), tag);
}

const char* KindText(eng::PhysicsWorld::PairFault::Kind kind) {
  switch (kind) {
    case eng::PhysicsWorld::PairFault::Kind::Missing: return "overlap without a physics pair";
    case eng::PhysicsWorld::PairFault::Kind::Unexpected: return "physics pair without an overlap";
    case eng::PhysicsWorld::PairFault::Kind::Repeated: return "physics pair listed twice";
  }
  return "?";
}

// The colliders of objects carrying one of `tags` that a trigger volume on `object` is
// paired with.
std::vector<const eng::Collider*> PairedTagged(eng::Scene& scene, const eng::GameObject& object,
                                               std::initializer_list<std::string_view> tags) {
  std::vector<const eng::Collider*> paired;
  const eng::PhysicsWorld& physics = scene.Physics();
  for (std::string_view tag : tags)
    for (const eng::GameObject* other : scene.FindWithTag(tag))
      for (const eng::Collider* theirs : other->GetComponents<eng::Collider>())
        for (const eng::Collider* volume : object.GetComponents<eng::Collider>())
          if (volume->isTrigger && physics.IsPaired(*volume, *theirs)) {
            paired.push_back(theirs);
            break;
          }
  return paired;
}

bool PairedWithTagged(eng::Scene& scene, const eng::GameObject& object, std::initializer_list<std::string_view> tags) {
  return !PairedTagged(scene, object, tags).empty();
}

// Frames and fixed steps do not line up exactly: an item may come this much after its
// interval, and two frames later besides: a machine started by a volume call counts that
// frame as one fixed step, and its item comes with the routines of a frame whose fixed steps
// went first.
constexpr double kProductionSlack = 0.1;

}  // namespace

CheckMode::CheckMode(eng::Scene& scene, FaultListener onFault) : scene_(scene), onFault_(std::move(onFault)) {
  eng::GameObject& probe = scene_.CreateObject("CheckMode");
  probe.AddComponent<CheckProbe>().afterFrame = [this] { AfterFrame(); };
  probe_ = eng::Ref<eng::GameObject>(probe);
  scene_.Physics().SetAfterStep([this] { AfterStep(); });
}

CheckMode::~CheckMode() {
  scene_.Physics().SetAfterStep({});
  if (eng::GameObject* probe = probe_.Get()) probe->GetComponent<CheckProbe>()->afterFrame = {};
}

std::string CheckMode::Summary() const {
  return fmt::format("Check: {} disagreement{} in {} fixed steps ({} frames, {:.1f} s of game time, {:.1f} s of it "
                     "without physics).",
                     faults_, faults_ == 1 ? "" : "s", steps_, scene_.time.frameCount, scene_.time.time, dropped_);
}

void CheckMode::Seen(const std::string& key, const std::string& what) {
  auto [it, fresh] = open_.emplace(key, true);
  it->second = true;
  if (fresh) Report(what);
}

void CheckMode::AfterStep() {
  ++steps_;
  ++stepsThisFrame_;
  for (auto& [key, seen] : open_) seen = false;
  CheckPairs();
  CheckPresence();
  CheckProduction();
  EndRound();
}

void CheckMode::EndRound() {
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->second) {
      ++it;
      continue;
    }
    eng::Log::Warning("Check: agrees again: {} (game time {:.3f} s, frame {})", it->first, scene_.time.time,
                   scene_.time.frameCount);
    it = open_.erase(it);
  }
}

void CheckMode::CheckPairs() {
  for (const eng::PhysicsWorld::PairFault& f : scene_.Physics().AuditPairs()) {
    const std::string what = fmt::format("{}: {} and {}", KindText(f.kind), Describe(f.a), Describe(f.b));
    Seen(what, what);
  }
}

void CheckMode::CheckPresence() {
  auto compare = [this](const eng::GameObject& station, const char* kind, const char* who, bool flag, bool inside) {
    if (flag == inside) return;
    const std::string what =
        fmt::format("{} '{}' {} {} inside, its volume's pairs say {}", kind, station.Path(),
                    flag ? "believes" : "does not believe", who, inside ? "so" : "not");
    Seen(what, what);
  };
  for (const game::BurgerFlyScript* feeder : scene_.FindAll<game::BurgerFlyScript>())
    compare(feeder->Owner(), "feeder", "the player is", feeder->IsPlayerInTrigger(),
            PairedWithTagged(scene_, feeder->Owner(), {"Player"}));
  for (const game::SellStation* station : scene_.FindAll<game::SellStation>()) {
    compare(station->Owner(), "sell station", "the player is", station->IsPlayerInTrigger(),
            PairedWithTagged(scene_, station->Owner(), {"Player"}));
    // The cashier serving alone; what the player's flag covers is told above.
    compare(station->Owner(), "sell station", "the cashier alone is",
            station->IsServerInside() && !station->IsPlayerInTrigger(),
            PairedWithTagged(scene_, station->Owner(), {"Cashier"}) &&
                !PairedWithTagged(scene_, station->Owner(), {"Player"}));
  }
  for (const game::Chair* chair : scene_.FindAll<game::Chair>())
    compare(chair->Owner(), "chair", "someone who cleans is", chair->IsCleanerInside(),
            PairedWithTagged(scene_, chair->Owner(), {"Player", "Worker", "Cleaner"}));
  // A full machine waits with someone inside and no flag set: only a flag standing for
  // nobody is a disagreement here.
  for (const game::BurgerMaker* machine : scene_.FindAll<game::BurgerMaker>())
    if (machine->IsPlayerOrWorkerInside() && !PairedWithTagged(scene_, machine->Owner(), {"Player", "Worker"})) {
      const std::string what = fmt::format("machine '{}' believes someone is inside, its volume is paired with nobody",
                                           machine->Owner().Path());
      Seen(what, what);
    }
}

void CheckMode::CheckProduction() {
  const double step = scene_.time.fixedDeltaTime;
  const double frame = double(scene_.time.unscaledDeltaTime) * scene_.time.timeScale;  // the frame's, not the step's
  for (const game::BurgerMaker* machine : scene_.FindAll<game::BurgerMaker>()) {
    const std::string path = machine->Owner().Path();
    MachineWatch& watch = machines_[path];
    const bool room = machine->CountBurgersOnTable() < machine->maxBurgers;
    // Whoever of the staff stands in it, since when and whatever the stack held then.
    const bool heard = PairedWithTagged(scene_, machine->Owner(), {"Player", "Worker"});
    // Counted by the machine: the feeder or the runner may take an item off the stack in
    // the frame it is made, before any step sees it there.
    const bool made = machine->ItemsMade() != watch.made;
    watch.made = machine->ItemsMade();
    const bool idle = room && heard && !made;
    watch.idle = idle ? watch.idle + step : 0.0;
    watch.longestFrame = idle ? std::max(watch.longestFrame, frame) : 0.0;
    // An upgrade shortens the item being made: it is due by the longest interval in force.
    watch.longestInterval = idle ? std::max(watch.longestInterval, double(machine->spawnInterval)) : 0.0;
    if (watch.idle > watch.longestInterval + kProductionSlack + 2.0 * watch.longestFrame)
      Seen(fmt::format("machine '{}' makes nothing with staff inside and room on its stack", path),
           fmt::format("machine '{}' has staff inside and room on its stack, and has made nothing for longer than its "
                       "{} s interval",
                       path, machine->spawnInterval));
  }
}

void CheckMode::Report(const std::string& what) {
  ++faults_;
  const std::string line =
      fmt::format("Check: {} (game time {:.3f} s, frame {})", what, scene_.time.time, scene_.time.frameCount);
  eng::Log::Error(line);
  if (onFault_) onFault_(line);
}

void CheckMode::AfterFrame() {
  const eng::Time& time = scene_.time;
  const double step = time.fixedDeltaTime;
  const uint64_t steps = stepsThisFrame_;
  stepsThisFrame_ = 0;
  if (steps == 0) {
    sinceStep_ += time.deltaTime;
    // Left over between frames is less than one fixed step; more than two is a stall.
    if (!stalled_ && sinceStep_ > (step > 0.0 ? 2.0 * step + 1e-6 : 0.0)) {
      stalled_ = true;
      Report(fmt::format("no fixed step for {:.3f} s of game time", sinceStep_));
    }
    if (!stalled_) owed_ += time.deltaTime;
    return;
  }
  if (stalled_) {
    eng::Log::Warning("Check: fixed steps come again (game time {:.3f} s, frame {})", time.time, time.frameCount);
    stalled_ = false;
    owed_ = 0.0;  // the stall is reported already
  }
  sinceStep_ = 0.0;
  // Game time not yet covered by fixed steps is less than one step, unless the physics
  // dropped some: a frame longer than it catches up on.
  owed_ += time.deltaTime - static_cast<double>(steps) * step;
  if (owed_ > 2.0 * step + 1e-6) {
    const double dropped = owed_ - std::fmod(owed_, step);
    owed_ -= dropped;
    if (dropped_ == 0.0)
      Report(fmt::format("fixed steps fall behind game time: {:.3f} s of it had no physics step (frames longer than "
                         "the physics catches up on; later losses are only counted)",
                         dropped));
    dropped_ += dropped;
  }
}

}  // namespace app
