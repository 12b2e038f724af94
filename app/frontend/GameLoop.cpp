/*
 * Drives one game from a window: each frame steers, steps and draws, or leaves the stepping to a
 * replay. Steps and the quit go through SessionRecorder even when recorder_ is null, so recorded
 * and unrecorded games take the same path. The active, replay and quit flags decide which calls
 * still reach the scene.
 */
#include "app/frontend/GameLoop.h"

#include "app/session/SessionRecorder.h"

#include "engine/ads/AdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <iostream>

namespace app {

namespace {
constexpr const char* kSaveRecordingButton = "HUD/SettingsPanel/Developer/SaveRecording";
}

GameLoop::GameLoop(eng::Scene& scene, float speed, std::function<void()> beforeStep)
    : scene_(scene), speed_(std::max(0.0f, speed)), beforeStep_(std::move(beforeStep)) {}

GameLoop::~GameLoop() {
  // The scene may live on (and play) after the window: give it back a silent device.
  if (mixer_) scene_.SetAudioDevice(std::make_shared<eng::NullAudioDevice>());
}

bool GameLoop::InitRenderer(const render::RenderSetup& setup, std::string& error) {
  if (!renderer_.Init(setup, error)) return false;
  const auto* version = reinterpret_cast<const char*>(renderer_.Gl().GetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(renderer_.Gl().GetString(GL_RENDERER));
  eng::Log::Info("Window: OpenGL {} on {}", version ? version : "?", device ? device : "?");
  return true;
}

AudioMixer& GameLoop::AttachMixer(int sampleRate) {
  mixer_ = std::make_shared<AudioMixer>(sampleRate);
  scene_.SetAudioDevice(mixer_);
  // Only loops are carried over; a one-shot begun on the silent device is not played late.
  for (eng::AudioSource* s : scene_.FindAll<eng::AudioSource>())
    if (s->loop && s->IsPlaying()) mixer_->Play(eng::Ref<eng::AudioSource>(s), s->clip, false);
  return *mixer_;
}

void GameLoop::SetRecorder(SessionRecorder* recorder) {
  recorder_ = recorder;
  router_.RecordInto(recorder);
  if (eng::GameObject* save = scene_.FindPath(kSaveRecordingButton))
    if (auto* button = save->GetComponent<eng::Button>()) button->AddListener([this] { SaveRecording(); });
}

void GameLoop::SaveRecording() {
  if (recorder_) recorder_->SaveNow(std::cout);
}

void GameLoop::SetActive(bool active) {
  if (active == active_ || replay_) return;
  active_ = active;
  // Fingers go first, so touches and the stick are released before the scene pauses.
  if (!active) CancelPointers();
  // active_ has changed by now, so frames stop or resume even when the scene is not told.
  if (quit_ || !SessionRecorder::Started(scene_)) return;
  if (recorder_) recorder_->Paused(!active);
  scene_.Pause(!active);
}

void GameLoop::Quit() {
  if (quit_ || replay_) return;
  // Set before the quit hooks run, so a call from inside them returns at once.
  quit_ = true;
  SessionRecorder::End(scene_, recorder_);
}

void GameLoop::Frame(float realSeconds, eng::Vec2 size, const SteeringKeys& keys) {
  if (!active_) return;
  if (replay_) {
    // Once over, the replay is not called again, but the picture is still drawn.
    if (!replayOver_ && !replay_(realSeconds)) replayOver_ = true;
    Draw(size);
    return;
  }
  scene_.GetInput().screenSize = size;
  if (eng::Joystick* stick = scene_.FindFirst<eng::Joystick>()) steering_.Apply(*stick, keys);
  // The clamp is on real time, before the speed: a 0.5 s stall at speed 2 steps 0.2 game seconds,
  // not 1.
  Step(std::clamp(realSeconds, 0.0f, kLongestFrame) * speed_);
  Draw(size);
}

void GameLoop::Step(float dt) {
  if (beforeStep_) beforeStep_();
  SessionRecorder::Step(scene_, dt, recorder_);
}

void GameLoop::Draw(eng::Vec2 size) {
  render::HudState hud;
  hud.pressed = router_.Pressed();
  hud.notice = notice_.Lines(size);
  hud.noticeFrame = notice_.Frame(size);
  hud.overlay = &overlay_;
  renderer_.Draw(scene_, size, hud);
}

}  // namespace app
