// Frame time of the renderer at 1280 x 720, drawn off screen like a screenshot and
// finished (glFinish) every frame. Run it under a virtual display:
//   xvfb-run -a -s '-screen 0 1280x720x24' build/bench/bench_render
// Scenes: the render tests' small scene, and the same with a busy restaurant's crowd
// (24 walking customers) and three full money piles (250 tokens each). The layout of the
// level's signs needs no display: the restaurant at its busiest on a phone held upright.
#include "app/core/GameSession.h"
#include "app/window/SdlWindow.h"
#include "render/GameRenderer.h"
#include "render/OffscreenTarget.h"
#include "render/UiLayout.h"

#include "engine/anim/Animator.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Renderer.h"
#include "game/GameComponents.h"
#include "game/service/Chair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace {

// Times two separate things: whole frames, each a scene step, a draw and a wait for the GPU, and
// the layout of the world canvases alone, on a session first played into a settled state. Both
// build everything before the timed loop, so loading and warm-up stay out of the figures, and a
// set-up step that reports an error skips the benchmark with that text.
constexpr int kWidth = 1280, kHeight = 720;

// Built from this source file's own path, so the source tree must still be where it was compiled.
const std::filesystem::path kScene =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/render/data/small-scene.json";

void AddCrowd(eng::Scene& scene) {
  for (int i = 0; i < 24; ++i) {
    auto& o = scene.CreateObject("Customer");
    o.transform.SetPosition({-6.0f + 0.5f * static_cast<float>(i), 0.0f, -3.0f + 0.2f * static_cast<float>(i % 5)});
    auto& r = o.AddComponent<eng::Renderer>();
    r.model = "figure";
    r.size = {1.0f, 1.75f, 1.0f};
    auto& a = o.AddComponent<eng::Animator>();
    a.figure = "customer";
    a.defaultState = "Walking";
  }
  for (int pile = 0; pile < 3; ++pile)
    for (int t = 0; t < 250; ++t) {
      auto& o = scene.CreateObject("Money");
      // Six tokens a layer, three across and two deep. Token 10 is layer 1, slot 4: 0.32 along x,
      // 0.04 up and 0.62 along z from the pile's corner. A layer rises by a token's height, so the
      // layers touch.
      const int layer = t / 6, slot = t % 6;
      o.transform.SetPosition({3.0f + 1.4f * static_cast<float>(pile) + 0.32f * static_cast<float>(slot % 3),
                               0.04f * static_cast<float>(layer), -4.0f + 0.62f * static_cast<float>(slot / 3)});
      auto& r = o.AddComponent<eng::Renderer>();
      r.model = "money";
      r.size = {0.3f, 0.04f, 0.6f};
    }
}

void BM_DrawFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const bool busy = state.range(0) != 0;
  const int samples = static_cast<int>(state.range(1));
  // Declared before the renderer and the target, so it is destroyed after them.
  app::SdlWindow window;
  app::WindowConfig config;
  config.title = "bench";
  config.hidden = true;
  // The sample count under test goes to the off-screen target, not to the window.
  config.multisample = 0;
  config.vsync = false;
  std::string error;
  render::GameRenderer renderer;
  render::OffscreenTarget target;
  // The order matters: the renderer looks up its GL functions through the opened window, and the
  // target is created with the renderer's GL. The first failure stops the chain and leaves its
  // reason in `error`.
  if (!window.Open(config, error) ||
      !renderer.Init({&app::SdlWindow::GlLookup, window.Dialect(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                     error) ||
      !target.Create(renderer.Gl(), kWidth, kHeight, samples, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game::RegisterGameComponents();
  eng::Scene scene;
  if (!eng::SceneLoader::LoadFile(scene, kScene, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (busy) AddCrowd(scene);
  target.Bind();
  const eng::Vec2 size(kWidth, kHeight);
  for (auto _ : state) {
    // A fixed step, not measured time, so the scene advances equally per iteration on a fast or a
    // slow machine.
    scene.Step(1.0f / 60.0f);
    renderer.Draw(scene, size);
    // GL may return before the drawing is done; without this wait the loop would mostly time the
    // issuing of commands.
    renderer.Gl().Finish();
  }
  state.counters["instances"] = static_cast<double>(renderer.InstanceCount());
  state.counters["ui_vertices"] = static_cast<double>(renderer.InterfaceVertexCount());
}

// Wall time, because waiting for the GPU need not use processor time.
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"busy", "msaa"})
    ->Args({0, 0})
    ->Args({0, 4})
    ->Args({1, 0})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

namespace {

// The signs laid out again and again in one moment of the busy restaurant kept in `folder`.
void LayOutSigns(benchmark::State& state, const std::filesystem::path& folder) {
  app::SessionOptions options;
  options.dataDir = folder;
  options.fresh = true;
  app::GameSession session;
  std::string error;
  if (!session.Open(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::Scene& scene = session.Scene();
  const eng::Vec2 size(390.0f, 844.0f);
  // Set before the first step, so no frame runs with another screen size.
  scene.GetInput().screenSize = size;
  scene.Step(1.0f / 60.0f);
  // The paths here and below must exist in the level, as each result is used directly; an object
  // renamed there must be renamed here.
  for (const char* path : {"StartMony", "GrillPurchaseSpot", "BuySoda", "BuyFries", "GrillStation/GrillUpgrade1"})
    scene.FindPath(path)->SetActive(false);
  for (const char* path : {"GrillStation", "SodaMachine", "SodaFeeder", "FriesMachine", "FriesFeeder", "SodaWorker",
                           "FriesWorker", "GrillStation/GrillWorker", "GrillStation/GrillTier2", "SodaTier2", "FriesTier2",
                           "NoChairSign"})
    scene.FindPath(path)->SetActive(true);
  for (game::Chair* chair : scene.FindAll<game::Chair>())
    if (chair->cleaningCanvas) chair->cleaningCanvas->SetActive(true);
  scene.FindFirstWithTag("Player")->GetComponent<eng::Rigidbody>()->MoveTo({38.0f, 1.5f, 12.4f});
  // 1,800 steps, 30 game seconds, let the changes above play out before timing.
  for (int i = 0; i < 60 * 30; ++i) scene.Step(1.0f / 60.0f);
  const eng::Camera& camera = *eng::Camera::Main(scene);
  size_t signs = 0;
  for (auto _ : state) {
    // The scene is not stepped inside the loop, so each pass lays out the same moment.
    const std::vector<render::LaidCanvas> laid = render::LayOutWorldCanvases(scene, camera, size);
    signs = laid.size();
    benchmark::DoNotOptimize(laid.data());
  }
  state.counters["canvases"] = static_cast<double>(signs);
}

void BM_LayOutSigns(benchmark::State& state) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("restaurant-bench-signs-" + std::to_string(getpid()));
  // The session lives inside this call, so it is gone before its folder is removed, even when
  // opening fails.
  LayOutSigns(state, folder);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_LayOutSigns)->Unit(benchmark::kMicrosecond);
