/*
 * Drives a scene through an SDL window, or draws it off screen for a PNG. Both entry points build
 * a WindowSession, open it and then run one of its two modes. In the interactive mode each frame
 * first empties the event queue, then either waits while paused or measures the time passed, hands
 * it to the game loop with the steering keys, feeds the sound and swaps the picture. Event
 * handlers only change the pause flags; Recheck turns these into the loop's active state and the
 * overlay. Open must succeed before either mode runs, since it sets up the renderer both draw
 * with.
 */
#include "app/window/WindowRunner.h"

#include "app/frontend/GameLoop.h"
#include "app/window/FramePacer.h"
#include "app/window/SdlAudioOutput.h"
#include "app/window/SdlWindow.h"
#include "app/window/WindowGeometry.h"

#include "render/OffscreenTarget.h"
#include "render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace app {

namespace {

// One run of the SDL window: its events go to the shared game loop.
class WindowSession {
public:
  // Keeps a reference to the options, not a copy, so the caller's WindowOptions must outlive the
  // session.
  WindowSession(eng::Scene& scene, const WindowOptions& options)
      : options_(options), loop_(scene, options.speed, options.beforeStep) {
    if (options.recorder) loop_.SetRecorder(options.recorder);
    if (options.play) loop_.SetReplay(options.play);
  }

  bool Open(std::string& error);
  int RunScreenshot();
  int RunInteractive();
  // The window shows `text` alone and closes once the player has clicked it away.
  void ShowOnly(std::string text) {
    loop_.Notice().Show(std::move(text));
    onlyNotice_ = true;
  }

private:
  bool Frame();
  bool Handle(const SDL_Event& e);
  void Recheck();
  render::ScreenNotice Overlay() const;
  void RememberSize();
  // SDL reports the mouse in screen points, while the loop is given sizes in pixels: at 2 pixels a
  // point, (100, 50) becomes (200, 100).
  eng::Vec2 MousePoint(int x, int y) const { return eng::Vec2(static_cast<float>(x), static_cast<float>(y)) * window_.PixelsPerPoint(); }
  int FingerId(SDL_FingerID finger);
  SteeringKeys Keys() const;

  const WindowOptions& options_;
  // Members are destroyed in reverse order: the sound output goes before the loop whose mixer
  // feeds it, and the loop with its renderer before the window. Keep this order when adding
  // fields.
  SdlWindow window_;
  GameLoop loop_;
  FramePacer pacer_{FramePacer::kDefaultRefreshRate};
  std::unique_ptr<SdlAudioOutput> output_;
  std::map<SDL_FingerID, int> fingers_;
  // Pointer 0 is the mouse, so fingers count from 1.
  int nextFinger_ = 1;
  bool focused_ = true, minimized_ = false, background_ = false;
  bool onlyNotice_ = false;
  bool paused_ = false, controls_ = false;  // by P or Pause; the list of controls shows
  bool redraw_ = false;                     // paused, the picture is due again
  Uint64 lastCounter_ = 0;
};

bool WindowSession::Open(std::string& error) {
  const bool screenshot = !options_.screenshot.empty();
  WindowConfig config;
  config.title = options_.title;
  WindowGeometry::Size size{std::max(1, options_.width), std::max(1, options_.height)};
  // A screenshot or a size named for this run must not depend on what an earlier run left in the
  // file.
  if (!screenshot && !options_.sizeGiven && !options_.sizeFile.empty()) {
    std::string problem;
    if (const std::optional<WindowGeometry::Size> kept = WindowGeometry::Read(options_.sizeFile, problem))
      size = *kept;
    else if (!problem.empty())
      eng::Log::Warning("The window opens at {}x{}: the size it was left at is not used ({})", size.width, size.height,
                        problem);
  }
  config.width = size.width;
  config.height = size.height;
  config.hidden = screenshot;
  config.fitToDisplay = !screenshot;
  // The hidden window needs no samples of its own, as RunScreenshot gives them to its off-screen
  // target.
  config.multisample = screenshot ? 0 : options_.multisample;
  config.vsync = options_.vsync && !screenshot;
  if (!window_.Open(config, error)) return false;
  render::RenderSetup setup;
  setup.lookup = &SdlWindow::GlLookup;
  setup.dialect = window_.Dialect();
  setup.fontPath = options_.fontPath;
  if (!loop_.InitRenderer(setup, error)) return false;
  // Vsync alone does not hold the rate down everywhere (software drivers ignore it).
  pacer_ = FramePacer(window_.RefreshRate());
  eng::Log::Info("Window: at most {:.0f} frames a second", 1.0 / pacer_.Period());

  if (options_.sound && !screenshot) {
    auto output = std::make_unique<SdlAudioOutput>();
    std::string soundError;
    // Missing sound does not stop the game. output_ is set only after the mixer is attached, so
    // Frame can take a non-null output_ to mean that there is a mixer to pump.
    if (output->Open(soundError)) {
      loop_.AttachMixer(output->SampleRate());
      output_ = std::move(output);
    } else {
      eng::Log::Warning("Playing without sound: {}", soundError);
    }
  }
  return true;
}

int WindowSession::RunScreenshot() {
  // The picture has exactly the size asked for; neither the stored size nor the fit to the display
  // applies.
  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  render::GameRenderer& renderer = loop_.Renderer();
  render::OffscreenTarget target;
  std::string error;
  if (!target.Create(renderer.Gl(), w, h, options_.multisample, error)) {
    eng::Log::Error("Screenshot failed: {}", error);
    return 1;
  }
  target.Bind();
  const eng::Vec2 size(static_cast<float>(w), static_cast<float>(h));
  // These steps do not go through loop_.Frame, which is handed the size in interactive runs, so
  // the scene's input is told here before the first step.
  loop_.Scene().GetInput().screenSize = size;
  for (int i = 0; i < options_.frames; ++i) {
    SDL_PumpEvents();
    // Time moves by a fixed step, however long a frame takes to draw.
    loop_.Step(GameLoop::kFixedStep);
    loop_.Notice().Follow(loop_.Scene(), GameLoop::kFixedStep);
    loop_.Draw(size);
  }
  // With no frames to step, the loop above drew nothing; this draws the scene as it stands.
  if (options_.frames <= 0) loop_.Draw(size);
  // Has to come after the last Draw and before the pixels are read.
  target.Resolve();
  if (!render::WritePng(options_.screenshot, w, h, renderer.ReadPixels(w, h), error)) {
    eng::Log::Error("Screenshot failed: {}", error);
    return 1;
  }
  eng::Log::Info("Screenshot written to {}", options_.screenshot);
  return 0;
}

int WindowSession::RunInteractive() {
  // Starts the clock here, so that the first frame is not charged with the time spent opening.
  lastCounter_ = SDL_GetPerformanceCounter();
  while (Frame()) {
  }
  RememberSize();
  return 0;
}

void WindowSession::RememberSize() {
  if (options_.sizeFile.empty() || options_.sizeGiven) return;
  std::string error;
  // Stored in points, the unit in which Open passes the size on. A failed write is only logged and
  // leaves the exit code at 0.
  if (!WindowGeometry::Write(options_.sizeFile, window_.PointSize(), error))
    eng::Log::Warning("The window's size is not remembered: {}", error);
}

render::ScreenNotice WindowSession::Overlay() const {
  render::ScreenNotice notice;
  // The list wins over "Paused" when both apply; with neither, the notice stays empty.
  if (controls_) {
    notice.title = "Controls";
    notice.rows = {{"W A S D, arrow keys", "walk"},
                   {"Mouse: hold and drag", "steer, as with the joystick"},
                   {"Click", "press a button"},
                   {"P, Pause", "pause, play on"},
                   {"F1, ?", "this list"},
                   {"Esc", "quit (the game is saved)"}};
    if (options_.developer) notice.rows.push_back({"F9", "save the recording so far"});
    notice.hint = "F1, ? or Esc closes the list";
  } else if (!loop_.IsActive()) {
    notice.title = "Paused";
    // If the player paused and the window also lost focus, the P hint shows, because coming back
    // would not be enough to play on.
    notice.hint = paused_ ? "P: play on      F1: the controls" : "Back in the window, the game plays on";
  }
  return notice;
}

// Call this after changing any of the five flags. The game runs only while none of them holds it
// back, so regaining focus does not end a pause made with P.
void WindowSession::Recheck() {
  const bool active = focused_ && !minimized_ && !background_ && !paused_ && !controls_;
  if (active != loop_.IsActive()) {
    // Paused frames leave lastCounter_ alone. Without this restart, ten minutes of pause would
    // reach the loop as one frame of 600 seconds.
    lastCounter_ = SDL_GetPerformanceCounter();
    loop_.SetActive(active);
  }
  // Comes after SetActive, because Overlay asks the loop whether it is active.
  loop_.SetOverlay(Overlay());
  redraw_ = true;
}

// Gives each touch a small number of its own for as long as it lasts. Numbers are not reused: if
// fingers 1 and 2 are down and the first lifts and returns, it is 3.
int WindowSession::FingerId(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  return fingers_[finger] = nextFinger_++;
}

// Reads keys by their place on the keyboard, so W A S D keep their shape on other layouts. SDL
// updates this array as events are pumped, which Frame does beforehand.
SteeringKeys WindowSession::Keys() const {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  SteeringKeys keys;
  keys.left = k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT];
  keys.right = k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT];
  keys.up = k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP];
  keys.down = k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN];
  return keys;
}

// Returns false when the run should end; Frame then quits the loop.
bool WindowSession::Handle(const SDL_Event& e) {
  const eng::Vec2 size = window_.DrawableSize();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // Must come before the quit test below, or Esc would end the game instead of closing the
      // list.
      if (key == SDLK_ESCAPE && controls_) {
        controls_ = false;
        Recheck();
        break;
      }
      if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return false;
      // A held key sends further key-downs, which would flip the pause or the list back and forth.
      if (e.key.repeat) break;
      if (key == SDLK_F9) loop_.SaveRecording();
      if (key == SDLK_p || key == SDLK_PAUSE) {
        paused_ = controls_ || !paused_;  // from the list, P leaves the game paused
        controls_ = false;
        Recheck();
      }
      if (key == SDLK_F1) {
        // paused_ is left alone, so closing the list returns to a pause that was there before it.
        controls_ = !controls_;
        Recheck();
      }
      break;
    }
    case SDL_TEXTINPUT:
      // "?" wherever the keyboard puts it.
      if (std::string_view(e.text.text) == "?") {
        controls_ = !controls_;
        Recheck();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      Recheck();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      Recheck();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        // A window manager that hands focus over on request (WM_TAKE_FOCUS) gives none
        // until asked: without this the game stayed paused after being restored.
        case SDL_WINDOWEVENT_TAKE_FOCUS: window_.TakeFocus(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        default: break;
      }
      // Runs for every window event, also those without a case above, such as being uncovered or
      // resized; that is what gets a paused picture drawn again.
      Recheck();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!loop_.IsActive()) break;  // paused: the game takes no taps
      // SDL can also send a touch as a mouse event. Skipping those keeps one tap from counting
      // both as pointer 0 and as a finger.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        loop_.Down(0, MousePoint(e.button.x, e.button.y), size);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && loop_.IsHeld(0))
        loop_.Move(0, MousePoint(e.motion.x, e.motion.y), size);
      break;
    case SDL_MOUSEBUTTONUP:
      // Not held back while paused, unlike the press: a button that went down before the pause can
      // still be let go.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        loop_.Up(0, MousePoint(e.button.x, e.button.y), size);
      break;
    case SDL_FINGERDOWN:
      if (!loop_.IsActive()) break;
      // Finger positions run from 0 to 1 across the window: (0.5, 0.25) at 1280x720 pixels is
      // (640, 180).
      loop_.Down(FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      break;
    case SDL_FINGERMOTION:
      loop_.Move(FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      break;
    case SDL_FINGERUP:
      loop_.Up(FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      // Only after Up, which still needs the finger's number.
      fingers_.erase(e.tfinger.fingerId);
      break;
    default:
      break;
  }
  return true;
}

// One pass of the interactive loop; false ends it.
bool WindowSession::Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!Handle(e)) {
      loop_.Quit();
      return false;
    }
  }
  if (!loop_.IsActive()) {
    // Paused: the still game under the notice, drawn again whenever the window shows more
    // of it (uncovered, resized), until it plays on.
    if (redraw_ && !minimized_) {
      loop_.Draw(window_.DrawableSize());
      window_.Swap();
    }
    // Cleared even when minimized and not drawn: the event that restores the window goes through
    // Recheck, which sets it again.
    redraw_ = false;
    // Sleeps until an event comes, at most 100 ms, instead of spinning. With a null pointer the
    // event stays queued for the next pass.
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double wait = pacer_.WaitBeforeFrame(static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
  // Seconds to whole milliseconds, rounded down: 0.0125 s waits 12 ms. The clock is read after
  // this, so the wait counts as part of the frame.
  if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  const Uint64 now = SDL_GetPerformanceCounter();
  // A counter that went back gives a frame of no time, not one of ages.
  const float real = now > lastCounter_ ? static_cast<float>(static_cast<double>(now - lastCounter_) / frequency) : 0.0f;
  lastCounter_ = now;
  if (onlyNotice_ && !loop_.Notice().Shown()) return false;
  loop_.Notice().Follow(loop_.Scene(), real);
  loop_.Frame(real, window_.DrawableSize(), Keys());
  if (output_) output_->Pump(*loop_.Mixer());
  window_.Swap();
  if (loop_.ReplayOver()) return false;
  const eng::Time& time = loop_.Scene().time;
  // Checked after the step, against the scene's own clock and frame count: a limit of 0 seconds
  // still plays one frame, while 0 frames means no limit.
  if ((options_.seconds && time.time >= *options_.seconds) ||
      (options_.frames > 0 && time.frameCount >= static_cast<uint64_t>(options_.frames))) {
    loop_.Quit();
    return false;
  }
  return true;
}

}  // namespace

int RunWindow(eng::Scene& scene, const WindowOptions& options) {
  WindowSession session(scene, options);
  std::string error;
  if (!session.Open(error)) {
    eng::Log::Error("Cannot open the window: {}", error);
    return 1;
  }
  return options.screenshot.empty() ? session.RunInteractive() : session.RunScreenshot();
}

int ShowInWindow(const std::string& text, const WindowOptions& options) {
  eng::Scene nothing;
  // A copy, so that sound and recording can be switched off for the notice. It and the empty scene
  // are declared before the session, which refers to them, and so outlive it.
  WindowOptions quiet = options;
  quiet.sound = false;
  quiet.recorder = nullptr;
  WindowSession session(nothing, quiet);
  std::string error;
  if (!session.Open(error)) {
    eng::Log::Error("Cannot open the window: {}", error);
    return 1;
  }
  session.ShowOnly(text);
  return options.screenshot.empty() ? session.RunInteractive() : session.RunScreenshot();
}

}  // namespace app
