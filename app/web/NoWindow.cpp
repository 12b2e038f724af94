// The window of the headless game for node: there is none, so only --headless runs.
#include "app/window/WindowRunner.h"

#include "engine/core/Log.h"

namespace app {

int RunWindow(eng::Scene&, const WindowOptions&) {
  eng::Log::Error("This build of the game has no window: run it with --headless");
  return 1;
}

// Why the game cannot start is on the terminal already.
int ShowInWindow(const std::string&, const WindowOptions&) { return 1; }

}  // namespace app
