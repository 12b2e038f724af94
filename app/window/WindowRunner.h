#pragma once
// Runs a loaded scene in a window: events to the joystick, the buttons and the touch
// list, one Scene::Step per frame, the picture, the sound. Losing focus or being
// minimised pauses the game (Scene::Pause(true)) until it is back; so do P and the Pause
// key until pressed again, and the list of controls (F1 or ?) while it shows. Paused, the
// window shows the still game under "Paused" (or the list), drawn again whenever it is
// uncovered or resized. Closing the window or Esc ends it with Scene::Quit().
//
// The window opens fitted to the display, at the size the player left it at unless the
// command line names one.
//
// With `screenshot` set the window stays hidden: the scene steps `frames` times by
// 1/60 s, each frame drawn off screen at width x height pixels, and the last picture is
// written to that PNG file. No sound device is opened then.
//
// The ad service installed on the scene gets its Update once per frame before the step;
// a TestAdService (made with endsByItself = false) is drawn and clicked here.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eng {
class Scene;
}

namespace app {

class SessionRecorder;

struct WindowOptions {
  std::string title = "Restaurant";
  int width = 1280;   // window size in screen points (a phone held upright: 405 x 720)
  int height = 720;
  // Where the window keeps the size the player leaves it at (empty: nowhere). Unless
  // `sizeGiven` (the command line named this run's size) it opens at that size, and
  // keeps the size it is left at.
  std::filesystem::path sizeFile;
  bool sizeGiven = false;
  bool developer = false;  // the list of controls names the developer's keys too
  bool sound = true;  // open a sound device
  float speed = 1.0f; // game seconds per real second
  int multisample = 4;
  bool vsync = true;
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string screenshot;  // PNG to write instead of running interactively
  // Frames to step: before the screenshot (0: the scene as it stands), or before the
  // window stops (quitting the scene; 0: until closed).
  int frames = 0;
  // Called once a frame just before the scene steps, after the keys have steered (the bot
  // plays through it).
  std::function<void()> beforeStep;
  // Stop (quitting the scene) once this much game time has passed; unset: until closed.
  std::optional<double> seconds;
  // Records the session: the window tells it of taps, pauses and quitting. F9 and the
  // settings panel's "SaveRecording" button save the recording so far to the data folder.
  SessionRecorder* recorder = nullptr;
  // A replay: plays the scene instead of the person, whose input then does not reach it.
  // Called once a frame with the real seconds since the last frame, it steps the scene as
  // far as is due and returns false when the replay is over.
  std::function<bool(float realSeconds)> play;
};

// 0 when the window ran (or the screenshot was written), 1 after a failure, which is logged.
// The save manager's notices (see NoticeLine) show across the top of the window.
int RunWindow(eng::Scene& scene, const WindowOptions& options);
// A window that shows `text` alone (why the game cannot start) until the player clicks it
// away or closes the window (or, with `frames` or `screenshot`, as RunWindow does).
int ShowInWindow(const std::string& text, const WindowOptions& options);

}  // namespace app
