#pragma once
// What the test ad service puts on the screen in a window: the full-screen test ad (a
// countdown, Skip from the start until the ad has run its length, then Close alone, so a
// watched ad is never thrown away by a late Skip; a tap on the card counts as a click on
// the ad) and the banner strip at the banner position, laid out on the screen. The window
// layer takes taps here first, and the renderer draws it in the same frames.
#include "engine/ui/UiLayout.h"

#include <string>

namespace eng {

class Scene;
class TestAdService;

struct AdOverlay {
  const eng::TestAdService* service = nullptr;  // null: the scene has no test ad service
  bool fullScreen = false;
  bool closeReady = false;
  float secondsLeft = 0.0f;
  std::string adUnit;
  UiFrame screen, card, skip, close;
  bool banner = false;
  UiFrame bannerFrame;

  static AdOverlay For(const eng::Scene& scene, Vec2 screenSize);
};

}  // namespace eng
