#pragma once
// Runs this test program's screenshot side under a virtual X display and reads the PNG back.
#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

constexpr const char* kShotFlag = "--shot";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first

  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
};

// Path of xvfb-run, or empty when it is not installed.
std::string FindXvfbRun();

struct ShotResult {
  int exitCode = -1;
  std::string output;  // what the screenshot side printed
  Picture picture;     // empty when no PNG was written
};

// Renders `scene` at width x height after `frames` steps; `extra` is "", "ads" (the test
// ad and banner on screen) or "stick" (the joystick held at 900,500, pushed 60 right).
ShotResult Shoot(const std::string& scene, const std::string& png, int width, int height, int frames,
                 const std::string& extra = "");

}  // namespace render_test
