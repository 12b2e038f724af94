#pragma once
// A scene with the offline ad service installed, run the way the app runs a frame: the
// service delivers its callbacks, then the scene steps.
#include "engine/ads/TestAdService.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

class AdTestScene : public ::testing::Test {
protected:
  // Eighth-second frames: exact in binary, so 140 s is exactly 1120 frames.
  static constexpr float kFrame = 0.125f;

  static eng::TestAdSettings Settings() {
    eng::TestAdSettings s;
    s.initSeconds = 0.5f;
    s.loadSeconds = 1.0f;
    s.showSeconds = 5.0f;
    return s;
  }

  AdTestScene() { scene.SetAdService(ads); }

  void Frame() {
    ads->Update(kFrame);
    scene.Step(kFrame);
  }
  void Run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) Frame();
  }
  // Runs until game time reaches `seconds` since the scene started.
  void RunUntil(double seconds) { Run(seconds - scene.time.time); }

  eng::LogCapture log;
  std::shared_ptr<eng::TestAdService> ads = std::make_shared<eng::TestAdService>(Settings());
  eng::Scene scene;
};
