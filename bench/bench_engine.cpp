// Engine costs per frame: behaviours, routines, trigger pairs and tweens.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Ticker : eng::Behaviour {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

struct Waiter : eng::Behaviour {
  eng::Routine Loop() {
    for (;;) co_await eng::NextFrame{};
  }
};

struct Zone : eng::Behaviour {
  int stays = 0;
  void OnStayInVolume(eng::Collider&) override { ++stays; }
};

// One frame of a scene with 10,000 components that override OnFrame.
void BM_FrameWith10000Behaviours(benchmark::State& state) {
  eng::Scene scene;
  for (int i = 0; i < 10000; ++i) scene.CreateObject("t").AddComponent<Ticker>();
  scene.Step(kFrame);
  for (auto _ : state) scene.Step(kFrame);
}
BENCHMARK(BM_FrameWith10000Behaviours)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 routines, each waiting a frame.
void BM_FrameWith10000Routines(benchmark::State& state) {
  eng::Scene scene;
  for (int i = 0; i < 100; ++i) {
    auto& w = scene.CreateObject("w").AddComponent<Waiter>();
    scene.Step(kFrame);
    for (int j = 0; j < 100; ++j) w.StartRoutine(w.Loop());
  }
  for (auto _ : state) scene.Step(kFrame);
  state.counters["routines"] = static_cast<double>(scene.Routines().Count());
}
BENCHMARK(BM_FrameWith10000Routines)->Unit(benchmark::kMicrosecond);

// One fixed step with 1,000 trigger pairs staying (bodies spread over a floor).
void BM_FixedStepWith1000StayingPairs(benchmark::State& state) {
  eng::Scene scene;
  for (int i = 0; i < 1000; ++i) {
    const eng::Vec3 at(float(i % 40) * 3.0f, 0.0f, float(i / 40) * 3.0f);
    auto& zone = scene.CreateObject("zone");
    zone.transform.SetPosition(at);
    auto& c = zone.AddComponent<eng::Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    zone.AddComponent<Zone>();
    auto& body = scene.CreateObject("body");
    body.transform.SetPosition(at);
    body.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& bc = body.AddComponent<eng::Collider>();
    bc.shape = "capsule";
    bc.radius = 0.4f;
  }
  scene.Step(0.02f);
  scene.Step(0.02f);
  for (auto _ : state) scene.Step(0.02f);  // exactly one fixed step a frame
  state.counters["pairs"] = static_cast<double>(scene.Physics().PairCount());
}
BENCHMARK(BM_FixedStepWith1000StayingPairs)->Unit(benchmark::kMicrosecond);

// Destroying a scene of N colliders spread over a floor: solids, triggers, and bodies
// each standing in a trigger.
void BM_TeardownOfColliders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto scene = std::make_unique<eng::Scene>();
    for (int i = 0; i < count; ++i) {
      auto& o = scene->CreateObject("o");
      const int spot = i % 10 == 1 ? i - 1 : i;  // each body stands in the trigger before it
      o.transform.SetPosition({float(spot % 200) * 3.0f, 0.0f, float(spot / 200) * 3.0f});
      auto& c = o.AddComponent<eng::Collider>();
      switch (i % 10) {
        case 0: c.isTrigger = true; break;
        case 1: o.AddComponent<eng::Rigidbody>().isKinematic = true; break;
        default: break;  // solids
      }
    }
    scene->Step(0.02f);
    const auto start = std::chrono::steady_clock::now();
    scene.reset();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_TeardownOfColliders)->Arg(2000)->Arg(20000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two tweens a frame, as the camera starts them, for 100,000 frames: slots stay few.
void BM_TwoTweensAFrameFor100000Frames(benchmark::State& state) {
  for (auto _ : state) {
    eng::Scene scene;
    auto& cam = scene.CreateObject("camera");
    size_t peak = 0;
    for (int i = 0; i < 100000; ++i) {
      scene.GetTweens().MoveX(cam, float(i % 7), 10.0f * kFrame);
      scene.GetTweens().MoveZ(cam, float(i % 5), 10.0f * kFrame);
      scene.Step(kFrame);
      peak = std::max(peak, scene.GetTweens().Capacity());
    }
    state.counters["tweenSlots"] = static_cast<double>(peak);
  }
}
BENCHMARK(BM_TwoTweensAFrameFor100000Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
