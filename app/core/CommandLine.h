#pragma once
// The restaurant's command line. Parse never exits or prints: Main decides what to do
// with a request for help or a mistake (a clear message and exit code 2). The summary
// belongs to headless runs and replays.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;          // no window, no audio device
  bool autoplay = false;          // the bot steers the joystick
  std::optional<double> seconds;  // stop after this much game time; unset: until stopped
  double speed = 1.0;             // game seconds per real second; headless also 0 = as fast as it goes
  std::optional<uint64_t> seed;   // seeds the game's random numbers
  std::string dataDir;            // empty: the app's default data folder
  bool fresh = false;             // a new game: the folder's save is replaced
  bool check = false;             // the game checks its physics and stations as it plays
  bool developer = false;         // window: the settings panel shows the developer controls (--dev)
  std::string summaryJson;        // where to write the run's summary as JSON
  std::string scene;              // empty: the built-in level
  std::string screenshot;         // window: render `frames` frames (default 60) and save a PNG
  std::optional<int> frames;      // window: stop after this many frames; unset: until closed
  std::string record;             // write a recording of the whole session there
  std::string replay;             // play this recording instead of a new session
  int width = 1280;               // window size in screen points (--size WxH, --portrait)
  int height = 720;
  bool sizeGiven = false;         // --size or --portrait: the window opens at that size, not the remembered one
  bool help = false;

  // Reads argv[1..]. On a mistake returns false with `error` naming the flag and what is
  // wrong with it.
  static bool Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
  static std::string Usage();
};

}  // namespace app
