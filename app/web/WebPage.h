#pragma once
// The game in a browser page: the session on the IndexedDB data folder, the shared game
// loop driven by the page's animation frames, and the page's events.
// - Touch (several fingers at once: one steers, others press buttons), the mouse and the
//   keys (WASD, arrows) go to the shared pointer routing and key steering.
// - The page hidden (another tab, the phone locked) pauses the game and stops its
//   simulation; shown again, it resumes. Closing or reloading the page quits the game.
// - The session is recorded as in the window; F9 and the settings panel's "Save recording"
//   hand the recording so far to the player as a download, named as the window names it.
// - The page's options (autoplay, seed, fresh) are for this visit only: they leave the
//   address once they have done their part (fresh once the old save is gone from
//   IndexedDB), so a reload, or a phone that reloads a discarded tab, plays on.
// - The phone's ways: a short vibration on a purchase and on a pile collected (where the
//   browser can, and the settings' switch is on), the screen kept awake while the game
//   plays, the interface inside the screen's safe area. The page's own controls (full
//   screen, install) are placed where no control of the game is.
// - A stored save that could not be loaded (damaged, and set aside) is told on the page,
//   where the player sees it, besides the console.
// - Status() tells how the game stands (and how long the page's own work takes a frame),
//   as JSON, for the page's tests, its benchmark and for debugging.
#include "app/bot/AutoplayBot.h"
#include "app/bot/GameTally.h"
#include "app/core/CommandLine.h"
#include "app/frontend/GameLoop.h"
#include "app/core/GameSession.h"
#include "app/session/SessionRecorder.h"
#include "app/web/FrameTimes.h"
#include "app/web/WebAudioOutput.h"
#include "app/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {
class MoneyPile;
}

namespace app {

class WebPage {
public:
  // The built-in level and the font, where the page's preloaded files put them.
  static constexpr const char* kScenePath = "/game/restaurant.json";
  static constexpr const char* kFontPath = "/game/DejaVuSans.ttf";

  // The page's options as a command line: "?autoplay&seed=7" is "--autoplay --seed 7".
  // Only what makes sense in a page is accepted (autoplay, seed, fresh, and dev: the
  // settings panel's developer controls, which stay in the address); the page plays in
  // real time, as the window does.
  static bool ParseQuery(const std::string& query, CommandLine& out, std::string& error);

  explicit WebPage(const CommandLine& options);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Opens the session and the canvas and starts the animation loop; false with `error`.
  bool Start(std::string& error);
  std::string Status();

private:
  static void FrameThunk(void* page) { static_cast<WebPage*>(page)->Frame(); }
  void Frame();
  void Listen();
  void SetHidden(bool hidden);
  void Quit();
  bool Touch(int type, const EmscriptenTouchEvent& e);
  bool Mouse(int type, const EmscriptenMouseEvent& e);
  bool Key(int type, const EmscriptenKeyboardEvent& e);
  SteeringKeys Keys() const;
  eng::Vec2 Point(long cssX, long cssY) const;
  // After a frame: ?fresh leaves the address once it has done its part, a purchase or a
  // pile collected vibrates, the page's controls follow the interface's layout.
  void ForgetOptions();
  void Vibrate();
  void PlaceControls();
  void TellLoadProblem();

  CommandLine options_;
  GameSession session_;
  WebCanvas canvas_;
  std::unique_ptr<SessionRecorder> recorder_;  // outlives the loop, which records into it
  std::unique_ptr<GameLoop> loop_;
  std::optional<AutoplayBot> bot_;
  std::optional<GameTally> tally_;
  WebAudioOutput audio_;
  std::set<std::string> keys_;
  double lastFrame_ = 0.0;
  FrameTimes frameWork_;  // the time of each frame's own work
  bool quit_ = false;
  bool loadTold_ = false;  // the save's load (in the game's first frame) was looked at
  int freshSyncs_ = -1;  // with ?fresh: the syncs that carry the old save's removal
  size_t purchases_ = 0;
  std::set<const game::MoneyPile*> collecting_;  // the piles being collected in the last frame
  std::vector<float> placed_;     // where the page's controls were put last
};

}  // namespace app
