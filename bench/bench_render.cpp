// Frame time of the renderer at 1280 x 720, drawn off screen like a screenshot and
// finished (glFinish) every frame. Run it under a virtual display:
//   xvfb-run -a -s '-screen 0 1280x720x24' build/bench/bench_render
// Scenes: the render tests' small scene, and the same with a busy restaurant's crowd
// (24 walking customers) and three full money piles (250 tokens each).
#include "app/window/SdlWindow.h"
#include "render/GameRenderer.h"
#include "render/OffscreenTarget.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Renderer.h"
#include "game/GameComponents.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Built from the path this source was compiled under, two folders up, so the source tree must
// still be there at run time.
const std::filesystem::path kScene =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/render/data/small-scene.json";

// Adds to the loaded scene. The customers stand from x = -6 to 5.5, half a unit apart, with z
// cycling through five values so that they do not form one straight row.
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
      // Six tokens make a layer of three columns by two rows. Token 249 is in layer 41, slot 3:
      // first column, second row, at height 1.64. The layer step equals the token's height, so
      // layers touch without overlapping.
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
  // Declared before the renderer and the target, so it is destroyed after them and its GL context
  // outlives both.
  app::SdlWindow window;
  app::WindowConfig config;
  config.title = "bench";
  config.hidden = true;
  config.multisample = 0;
  config.vsync = false;
  std::string error;
  render::GameRenderer renderer;
  render::OffscreenTarget target;
  // The order matters: the renderer needs the window's context and dialect, and the target needs
  // the renderer's GL functions. The chain stops at the first failure, whose message is in error.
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
    // The scene step is timed along with the drawing, so the crowd's own update cost is part of
    // the result.
    scene.Step(1.0f / 60.0f);
    renderer.Draw(scene, size);
    // Without this the loop could time just the handing over of commands, with the drawing still
    // under way.
    renderer.Gl().Finish();
  }
  state.counters["instances"] = static_cast<double>(renderer.InstanceCount());
  state.counters["ui_vertices"] = static_cast<double>(renderer.InterfaceVertexCount());
}

// Wall time is reported because processor time would leave out waiting for the driver. In each
// pair the first value turns the crowd on and the second is the sample count.
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"busy", "msaa"})
    ->Args({0, 0})
    ->Args({0, 4})
    ->Args({1, 0})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
