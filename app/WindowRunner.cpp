/*
 * Shows a scene in an SDL window, or renders it off screen to a PNG when a screenshot path is
 * given. RunWindow builds one session, opens window, renderer and sound in that order, then runs
 * one of the two modes. Each interactive frame drains the events, steps the scene (or lets a
 * replay step it), feeds the sound output, draws and swaps. Focus, minimizing and the background
 * state combine into one active flag that pauses all of this.
 */
#include "app/WindowRunner.h"

#include "app/SessionRecorder.h"
#include "app/platform/AudioMixer.h"
#include "app/platform/KeySteering.h"
#include "app/platform/PointerRouter.h"
#include "app/platform/SdlAudioOutput.h"
#include "app/platform/SdlWindow.h"

#include "render/GameRenderer.h"
#include "render/OffscreenTarget.h"
#include "render/Screenshot.h"

#include "engine/ads/AdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

namespace app {

namespace {

// Screenshot runs step by this much whatever the real time, so 60 frames are one game second.
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // a longer stall counts as this much game time
constexpr const char* kSaveRecordingButton = "HUD/SettingsPanel/SaveRecording";

// One run of the window. The frame is one call, so a browser build can hand it to the
// page's animation loop instead of looping here.
class WindowSession {
public:
  WindowSession(eng::Scene& scene, const WindowOptions& options) : scene_(scene), options_(options) {}
  ~WindowSession();

  bool Open(std::string& error);
  int RunScreenshot();
  int RunInteractive();

private:
  bool Frame();
  bool Handle(const SDL_Event& e);
  void Quit();
  void SetActive(bool active);
  // All three conditions must hold: a window that gains focus while still minimized stays paused
  // until it is restored.
  void Recheck() { SetActive(focused_ && !minimized_ && !background_); }
  // SDL reports the mouse in window points, while the router is given drawable pixels. At 2 pixels
  // per point, (100, 50) becomes (200, 100).
  eng::Vec2 MousePoint(int x, int y) const { return eng::Vec2(static_cast<float>(x), static_cast<float>(y)) * window_.PixelsPerPoint(); }
  int FingerId(SDL_FingerID finger);
  SteeringKeys Keys() const;

  eng::Scene& scene_;
  // A reference, not a copy: the caller's options have to outlive the session.
  const WindowOptions& options_;
  // Declared before renderer_, so it is destroyed after it and the renderer goes while the window
  // still exists.
  SdlWindow window_;
  render::GameRenderer renderer_;
  PointerRouter router_;
  KeySteering steering_;
  std::unique_ptr<SdlAudioOutput> output_;
  // Shared with the scene, which holds it as its audio device. Set whenever output_ is set.
  std::shared_ptr<AudioMixer> mixer_;
  std::map<SDL_FingerID, int> fingers_;
  // Starts at 1 because pointer 0 is the mouse.
  int nextFinger_ = 1;
  bool focused_ = true, minimized_ = false, background_ = false, active_ = true;
  Uint64 lastCounter_ = 0;
};

WindowSession::~WindowSession() {
  // The scene may live on (and play) after the window: give it back a silent device.
  if (mixer_) scene_.SetAudioDevice(std::make_shared<eng::NullAudioDevice>());
}

bool WindowSession::Open(std::string& error) {
  const bool screenshot = !options_.screenshot.empty();
  WindowConfig config;
  config.title = options_.title;
  config.width = std::max(1, options_.width);
  config.height = std::max(1, options_.height);
  // A screenshot is drawn into an offscreen target, so its window stays hidden, needs no
  // multisampling of its own and does not wait for vsync.
  config.hidden = screenshot;
  config.multisample = screenshot ? 0 : options_.multisample;
  config.vsync = options_.vsync && !screenshot;
  // The window comes first: the renderer looks up its GL functions through it and needs its
  // dialect.
  if (!window_.Open(config, error)) return false;
  render::RenderSetup setup;
  setup.lookup = &SdlWindow::GlLookup;
  setup.dialect = window_.Dialect();
  setup.fontPath = options_.fontPath;
  if (!renderer_.Init(setup, error)) return false;
  // GetString can return null, which the log line shows as "?".
  const auto* version = reinterpret_cast<const char*>(renderer_.Gl().GetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(renderer_.Gl().GetString(GL_RENDERER));
  eng::Log::Info("Window: OpenGL {} on {}", version ? version : "?", device ? device : "?");

  if (options_.sound && !screenshot) {
    auto output = std::make_unique<SdlAudioOutput>();
    std::string soundError;
    // A sound device that fails to open is no reason to stop: output_ and mixer_ stay null and the
    // game runs silently.
    if (output->Open(soundError)) {
      output_ = std::move(output);
      // The mixer takes the rate the device really opened with, so its samples play at the right
      // pitch.
      mixer_ = std::make_shared<AudioMixer>(output_->SampleRate());
      scene_.SetAudioDevice(mixer_);
      // Loops that started while the scene loaded (on the silent device) are heard from now on.
      for (eng::AudioSource* s : scene_.FindAll<eng::AudioSource>())
        if (s->loop && s->IsPlaying()) mixer_->Play(eng::Ref<eng::AudioSource>(s), s->clip, false);
    } else {
      eng::Log::Warning("Playing without sound: {}", soundError);
    }
  }
  if (options_.recorder) {
    router_.RecordInto(options_.recorder);
    // The listener captures the recorder and not this, since the scene and its button may outlive
    // the session. A scene without that button is accepted.
    if (eng::GameObject* save = scene_.FindPath(kSaveRecordingButton))
      if (auto* button = save->GetComponent<eng::Button>())
        button->AddListener([recorder = options_.recorder] { recorder->SaveNow(std::cout); });
  }
  return true;
}

// Plays options_.frames fixed steps into an offscreen target and writes the last picture. The loop
// steps before it draws, so the file shows the scene after the last step.
int WindowSession::RunScreenshot() {
  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  render::OffscreenTarget target;
  std::string error;
  if (!target.Create(renderer_.Gl(), w, h, options_.multisample, error)) {
    eng::Log::Error("Screenshot failed: {}", error);
    return 1;
  }
  target.Bind();
  const eng::Vec2 size(static_cast<float>(w), static_cast<float>(h));
  // The scene has to lay itself out for the picture's size, not for the hidden window's.
  scene_.GetInput().screenSize = size;
  for (int i = 0; i < options_.frames; ++i) {
    // No events are handled here, but SDL still needs pumping to keep the window responsive to the
    // system.
    SDL_PumpEvents();
    if (options_.beforeStep) options_.beforeStep();
    SessionRecorder::Step(scene_, kFixedStep, options_.recorder);
    renderer_.Draw(scene_, size);
  }
  // With no frames asked for, the loop drew nothing, so the scene is drawn once as it was loaded.
  if (options_.frames <= 0) renderer_.Draw(scene_, size);
  // Has to come before ReadPixels, which reads the resolved picture.
  target.Resolve();
  if (!render::WritePng(options_.screenshot, w, h, renderer_.ReadPixels(w, h), error)) {
    eng::Log::Error("Screenshot failed: {}", error);
    return 1;
  }
  eng::Log::Info("Screenshot written to {}", options_.screenshot);
  return 0;
}

int WindowSession::RunInteractive() {
  // Starts the clock now, so the time spent loading does not count in the first frame.
  lastCounter_ = SDL_GetPerformanceCounter();
  while (Frame()) {
  }
  return 0;
}

// Does nothing when the state is unchanged, so the scene gets one pause or resume per real change
// and Recheck can be called freely.
void WindowSession::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  // Held pointers are dropped because their release may happen outside the window and never be
  // reported.
  if (!active) router_.Cancel(scene_);
  // Without this reset, the first frame after a pause would count the time away as one longest
  // step.
  lastCounter_ = SDL_GetPerformanceCounter();
  if (options_.recorder) options_.recorder->Paused(!active);
  scene_.Pause(!active);
}

void WindowSession::Quit() {
  if (options_.play) return;  // a replay ends as the recording does
  if (options_.recorder) options_.recorder->Close();
  scene_.Quit();
}

// Gives each touch a small number that lasts until the finger lifts. Numbers are not reused: two
// fingers get 1 and 2, and after both lift the next one gets 3.
int WindowSession::FingerId(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  return fingers_[finger] = nextFinger_++;
}

SteeringKeys WindowSession::Keys() const {
  // SDL owns this array and refreshes it as events are pumped, so Frame drains the queue before it
  // asks for the keys. Scancodes name key positions, so WASD keeps its shape on other keyboard
  // layouts.
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  SteeringKeys keys;
  keys.left = k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT];
  keys.right = k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT];
  keys.up = k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP];
  keys.down = k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN];
  return keys;
}

// Returns false when the run should end. Quitting is tested before the replay check, so a replay
// can still be closed.
bool WindowSession::Handle(const SDL_Event& e) {
  const eng::Vec2 size = window_.DrawableSize();
  const bool quits = e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING ||
                     (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK));
  if (quits) return false;
  if (options_.play) return true;  // a replay takes nothing from the person
  switch (e.type) {
    case SDL_KEYDOWN:
      // The repeat test makes a held F9 save once.
      if (e.key.keysym.sym == SDLK_F9 && options_.recorder && !e.key.repeat) options_.recorder->SaveNow(std::cout);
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
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        default: break;
      }
      Recheck();
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; skipping those keeps one finger from pressing
      // as two pointers.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        router_.Down(scene_, 0, MousePoint(e.button.x, e.button.y), size);
      break;
    // Motion matters only during a press, so plain hovering is not routed.
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && router_.IsHeld(0))
        router_.Move(scene_, 0, MousePoint(e.motion.x, e.motion.y), size);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        router_.Up(scene_, 0, MousePoint(e.button.x, e.button.y), size);
      break;
    case SDL_FINGERDOWN:
      // Finger positions run from 0 to 1 across the window: (0.5, 0.5) in 800 by 600 pixels is
      // (400, 300).
      router_.Down(scene_, FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      break;
    case SDL_FINGERMOTION:
      router_.Move(scene_, FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      break;
    case SDL_FINGERUP:
      router_.Up(scene_, FingerId(e.tfinger.fingerId), eng::Vec2(e.tfinger.x, e.tfinger.y) * size, size);
      // Forgotten only after Up, which still needs the finger's number.
      fingers_.erase(e.tfinger.fingerId);
      break;
    default:
      break;
  }
  return true;
}

bool WindowSession::Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!Handle(e)) {
      Quit();
      return false;
    }
  }
  // The null event leaves whatever arrives in the queue for the next call to handle, and the 100
  // ms limit keeps the loop from spinning.
  if (!active_) {
    // Paused in the background: wait for the window to come back, drawing nothing.
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
  }
  const eng::Vec2 size = window_.DrawableSize();
  const Uint64 now = SDL_GetPerformanceCounter();
  // The counters are subtracted as integers first, because a float could not hold their full
  // values exactly. 160000 ticks at 10 million a second give 0.016 s.
  const float real = static_cast<float>(now - lastCounter_) / static_cast<float>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  if (options_.play) {
    // A replay gets the unclamped real time and does its own stepping, so speed, steering,
    // beforeStep and the seconds limit play no part. It ends the loop by returning false.
    if (!options_.play(real)) return false;
  } else {
    scene_.GetInput().screenSize = size;
    if (eng::Joystick* stick = scene_.FindFirst<eng::Joystick>()) steering_.Apply(*stick, Keys());
    // Clamped first, then scaled: a stall of 0.5 s at speed 2 gives 0.1 * 2 = 0.2 game seconds. A
    // negative speed counts as 0.
    const float dt = std::clamp(real, 0.0f, kLongestFrame) * std::max(0.0f, options_.speed);
    // Runs after the keys are applied, so a bot has the last word on the joystick.
    if (options_.beforeStep) options_.beforeStep();
    SessionRecorder::Step(scene_, dt, options_.recorder);
    // The limit is in game time, so 60 seconds at speed 2 take about 30 real ones. The last step
    // is not drawn.
    if (options_.seconds && scene_.time.time >= *options_.seconds) {
      Quit();
      return false;
    }
  }
  // Pumped after the step, so sounds started in it are already in the mixer.
  if (output_) output_->Pump(*mixer_);

  render::HudState hud;
  hud.pressed = router_.Pressed();
  renderer_.Draw(scene_, size, hud);
  window_.Swap();
  return true;
}

}  // namespace

int RunWindow(eng::Scene& scene, const WindowOptions& options) {
  // A local, so its destructor has given the scene its silent device back by the time this
  // returns.
  WindowSession session(scene, options);
  std::string error;
  if (!session.Open(error)) {
    eng::Log::Error("Cannot open the window: {}", error);
    return 1;
  }
  return options.screenshot.empty() ? session.RunInteractive() : session.RunScreenshot();
}

}  // namespace app
