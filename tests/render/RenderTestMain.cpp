// The render tests' program. Run as `test_render --shot ...` it is the window side of a
// screenshot test: it loads a scene, renders it through the window layer and writes the
// PNG (the tests start it under a virtual display). Otherwise it runs the tests.
#include "tests/render/ScreenshotRun.h"

#include "app/WindowRunner.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// --shot SCENE OUT WIDTH HEIGHT FRAMES [ads|stick]: "ads" shows the test ad and banner,
// "stick" holds the joystick down at 900,500 pushed 60 pixels right.
int RenderShot(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s %s SCENE OUT WIDTH HEIGHT FRAMES [ads|stick]\n", argv[0], render_test::kShotFlag);
    return 2;
  }
  game::RegisterGameComponents();
  eng::Scene scene;
  std::string error;
  if (!eng::SceneLoader::LoadFile(scene, argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 3;
  }
  const std::string extra = argc > 7 ? argv[7] : "";
  if (extra == "stick")
    if (auto* stick = scene.FindFirst<eng::Joystick>()) {
      stick->PointerDown({900, 500});
      stick->Drag({960, 500});
    }
  if (extra == "ads") {
    eng::TestAdSettings settings;
    settings.endsByItself = false;
    auto ads = std::make_shared<eng::TestAdService>(settings);
    scene.SetAdService(ads);
    ads->Initialize("test-game", true, nullptr);
    ads->Update(1.0f);
    ads->Load("Rewarded", nullptr);
    ads->LoadBanner("Banner", {});
    ads->Update(2.0f);
    ads->Show("Rewarded", nullptr);
    ads->ShowBanner("Banner", {});
  }
  app::WindowOptions options;
  options.screenshot = argv[3];
  options.width = std::atoi(argv[4]);
  options.height = std::atoi(argv[5]);
  options.frames = std::atoi(argv[6]);
  options.sound = false;
  return app::RunWindow(scene, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == render_test::kShotFlag) return RenderShot(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
