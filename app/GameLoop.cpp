/*
 * Runs a scene frame by frame: Frame sets the screen size, applies the keys to the joystick, steps
 * the scene by scaled time and draws it. The flags active_, started_ and quit_ decide which pauses
 * and quits reach the scene. InitRenderer has to succeed before the first Draw.
 */
#include "app/GameLoop.h"

#include "engine/ads/AdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace app {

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
  // Loops already playing began on the previous device, so they are handed to the new mixer here
  // or they would stay silent.
  for (eng::AudioSource* s : scene_.FindAll<eng::AudioSource>())
    if (s->loop && s->IsPlaying()) mixer_->Play(eng::Ref<eng::AudioSource>(s), s->clip, false);
  return *mixer_;
}

void GameLoop::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) CancelPointers();
  // After Quit, or before the first Step with no pause outstanding, the change stays in active_
  // and the scene is not told.
  if (quit_ || (!started_ && !pausedScene_)) return;
  pausedScene_ = !active;
  scene_.Pause(!active);
}

void GameLoop::Quit() {
  if (quit_) return;
  quit_ = true;
  if (started_) scene_.Quit();
}

void GameLoop::Frame(float realSeconds, eng::Vec2 size, const SteeringKeys& keys) {
  if (!active_) return;
  scene_.GetInput().screenSize = size;
  // Keys go in before Step, so beforeStep_ can still overrule the joystick.
  if (eng::Joystick* stick = scene_.FindFirst<eng::Joystick>()) steering_.Apply(*stick, keys);
  // The clamp comes before the speed, so a long stall is cut in real time and then scaled.
  Step(std::clamp(realSeconds, 0.0f, kLongestFrame) * speed_);
  Draw(size);
}

void GameLoop::Step(float dt) {
  if (beforeStep_) beforeStep_();
  if (scene_.Ads()) scene_.Ads()->Update(dt);
  scene_.Step(dt);
  started_ = true;
}

void GameLoop::Draw(eng::Vec2 size) {
  render::HudState hud;
  hud.pressed = router_.Pressed();
  renderer_.Draw(scene_, size, hud);
}

}  // namespace app
