#pragma once
// Frame timing of a scene. Game time is scaled; inside fixed steps and the volume
// calls, `deltaTime` reads the fixed step, as a component there expects.
#include <cstdint>

namespace eng {

struct Time {
  float deltaTime = 0.0f;         // this frame's (or this fixed step's) scaled time step
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  double time = 0.0;              // game seconds since the scene started
  double unscaledTime = 0.0;
  uint64_t frameCount = 0;        // frames stepped so far; the current frame while stepping
  bool inFixedStep = false;

};

}  // namespace eng
