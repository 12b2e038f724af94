// The crowd's cost per walker: N walkers (8, 16, 32, 48) with the customers' settings on
// the level's navmesh, in its dining hall and queue (the floor south of the service
// counter), standing at spots of their own and walking from one to another free one, as
// customers and staff do:
// - BM_CrowdThreeInEightOnTheMove: three walkers in eight on the move at any time; whenever one
//   arrives, the one that has stood longest sets off. The crowd's own scaling, with as
//   large a share walking whatever N (goal: "walker" flat, at 48 no more than 1.2 times
//   that at 8).
// - BM_CrowdStandingBetweenTrips: each walker stands 2 to 8 s between trips, so that the
//   share on the move ("walking") grows as trips take longer in a fuller hall.
// One iteration is one fixed step of the crowd; "walker" is its time over N, "resting" the
// share of walkers out of the crowd's work, "stuck" how many walked a whole trip's time
// without arriving.
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kFixedStep = 0.02f;
// South of the service counter: where customers queue, sit and leave.
constexpr float kHallNorth = 3.4f;
constexpr float kSpotSpacing = 1.0f;
constexpr float kWarmUpSeconds = 20.0f;
constexpr int kSteps = 3000;  // one game minute
// A trip across the hall takes well under this; a walker still on its way after it is stuck.
constexpr float kStuckSeconds = 20.0f;

struct Walker {
  eng::NavAgent* agent = nullptr;
  int spot = -1;
  bool walking = false;
  float standFor = 0.0f;  // seconds left standing once arrived
  float walkedFor = 0.0f;
};

enum class Pace { ThreeInEightOnTheMove, StandingBetweenTrips };

class Crowd {
public:
  Crowd(int walkers, Pace pace, std::string& error) : pace_(pace) {
    game::RegisterGameComponents();
    if (!eng::SceneLoader::LoadFile(scene_, std::string(RESTAURANT_SOURCE_DIR) + "/scenes/restaurant.json", error)) return;
    const eng::NavBuildSettings& s = scene_.Nav().Settings();
    for (float z = s.floorMin.z + 0.5f; z < kHallNorth; z += kSpotSpacing)
      for (float x = s.floorMin.x + 0.5f; x < s.floorMax.x; x += kSpotSpacing) {
        // Only spots in the open, half a spot away from the navmesh's edges.
        if (OnNavMesh(x, z) && OnNavMesh(x - 0.5f, z) && OnNavMesh(x + 0.5f, z) && OnNavMesh(x, z - 0.5f) &&
            OnNavMesh(x, z + 0.5f))
          spots_.push_back(*scene_.Nav().ClosestPoint(eng::Vec3(x, s.floorMin.y, z)));
      }
    taken_.assign(spots_.size(), false);
    for (int i = 0; i < walkers; ++i) {
      eng::GameObject& o = scene_.CreateObject("Walker");
      Walker w;
      w.spot = TakeSpot();
      o.transform.SetPosition(spots_[w.spot]);
      w.agent = &o.AddComponent<eng::NavAgent>();
      w.agent->speed = 3.2f;
      w.agent->acceleration = 10.0f;
      w.agent->angularSpeed = 540.0f;
      w.agent->stoppingDistance = 0.05f;
      w.agent->radius = 0.35f;
      w.agent->height = 1.8f;
      w.standFor = StandTime();
      walkers_.push_back(w);
      standing_.push_back(i);
    }
  }

  bool Ready() const { return !walkers_.empty() && spots_.size() > 2 * walkers_.size(); }

  void Step() {
    if (pace_ == Pace::ThreeInEightOnTheMove) {
      int walking = 0;
      for (size_t i = 0; i < walkers_.size(); ++i) {
        Walker& w = walkers_[i];
        if (w.walking && w.agent->HasArrived()) {
          w.walking = false;
          standing_.push_back(int(i));
        }
        w.walkedFor = w.walking ? w.walkedFor + kFixedStep : 0.0f;
        walking += w.walking ? 1 : 0;
      }
      for (; walking < int(walkers_.size()) * 3 / 8 && !standing_.empty(); ++walking) {
        SetOff(walkers_[size_t(standing_.front())]);
        standing_.pop_front();
      }
      scene_.Nav().Update(kFixedStep);
      return;
    }
    for (Walker& w : walkers_) {
      if (w.walking && w.agent->HasArrived()) w.walking = false;
      if (!w.walking) {
        w.walkedFor = 0.0f;
        w.standFor -= kFixedStep;
        if (w.standFor > 0.0f) continue;
        SetOff(w);
        w.standFor = StandTime();
      } else {
        w.walkedFor += kFixedStep;
      }
    }
    scene_.Nav().Update(kFixedStep);
  }

  double Walking() const {
    int n = 0;
    for (const Walker& w : walkers_) n += w.walking ? 1 : 0;
    return double(n) / double(walkers_.size());
  }

  double Resting() const {
    int n = 0;
    for (const Walker& w : walkers_) n += w.agent->IsResting() ? 1 : 0;
    return double(n) / double(walkers_.size());
  }

  int Stuck() const {
    int n = 0;
    for (const Walker& w : walkers_) n += w.walkedFor > kStuckSeconds ? 1 : 0;
    return n;
  }

private:
  void SetOff(Walker& w) {
    taken_[w.spot] = false;
    w.spot = TakeSpot();
    w.walking = w.agent->SetDestination(spots_[w.spot]);
  }
  bool OnNavMesh(float x, float z) {
    const std::optional<eng::Vec3> p = scene_.Nav().ClosestPoint(eng::Vec3(x, 0.0f, z));
    return p && std::hypot(p->x - x, p->z - z) < 1e-3f;
  }
  // A fixed sequence of numbers, the same on every run.
  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  // The next free spot after a random one.
  int TakeSpot() {
    int i = static_cast<int>(Next() % spots_.size());
    while (taken_[i]) i = (i + 1) % static_cast<int>(spots_.size());
    taken_[i] = true;
    return i;
  }
  float StandTime() { return 2.0f + 6.0f * float(Next() % 1000) / 1000.0f; }

  Pace pace_;
  eng::Scene scene_;
  std::vector<eng::Vec3> spots_;
  std::vector<bool> taken_;
  std::vector<Walker> walkers_;
  std::deque<int> standing_;  // the standing walkers, longest standing first
  uint32_t seed_ = 12345u;
};

void CrowdSteps(benchmark::State& state, Pace pace) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  const int walkers = static_cast<int>(state.range(0));
  std::string error;
  Crowd crowd(walkers, pace, error);
  if (!crowd.Ready()) {
    state.SkipWithError(error.empty() ? "too few spots on the level's floor" : error.c_str());
    return;
  }
  for (int i = 0; i < int(kWarmUpSeconds / kFixedStep); ++i) crowd.Step();
  double walking = 0.0, resting = 0.0;
  int stuck = 0;
  for (auto _ : state) {
    crowd.Step();
    walking += crowd.Walking();
    resting += crowd.Resting();
    stuck = std::max(stuck, crowd.Stuck());
  }
  state.counters["walker"] = benchmark::Counter(double(walkers), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  state.counters["walking"] = walking / double(state.iterations());
  state.counters["resting"] = resting / double(state.iterations());
  state.counters["stuck"] = stuck;
}
void BM_CrowdThreeInEightOnTheMove(benchmark::State& state) { CrowdSteps(state, Pace::ThreeInEightOnTheMove); }
BENCHMARK(BM_CrowdThreeInEightOnTheMove)->Arg(8)->Arg(16)->Arg(32)->Arg(48)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_CrowdStandingBetweenTrips(benchmark::State& state) { CrowdSteps(state, Pace::StandingBetweenTrips); }
BENCHMARK(BM_CrowdStandingBetweenTrips)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Iterations(kSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
