#pragma once
// What a window does with the game once a frame, the same on every platform: the keys and
// the fingers steer, the ad service and the scene step, the picture is drawn. The platform
// part (an SDL window on desktop, the page in a browser) owns the window, the event source
// and the sound card; it hands this loop the events, the frame's real time and the size of
// the picture, and pumps the mixer into its sound card.
//
// Going inactive (focus lost, minimised, the page hidden) lets every finger go and pauses
// the game (Scene::Pause(true)); becoming active again resumes it. No frame steps while
// inactive. Until the first frame has stepped the game has not started
// (SessionRecorder::Started): pausing or quitting before it tells the scene nothing.
#include "app/frontend/AudioMixer.h"
#include "app/frontend/KeySteering.h"
#include "app/frontend/NoticeLine.h"
#include "app/frontend/PointerRouter.h"

#include "render/GameRenderer.h"

#include "engine/core/MathUtil.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Scene;
}

namespace app {

class SessionRecorder;

class GameLoop {
public:
  // The time step of a frame when time does not come from a clock (screenshots, tests).
  static constexpr float kFixedStep = 1.0f / 60.0f;
  // A longer stall counts as this much game time.
  static constexpr float kLongestFrame = 0.1f;

  // `speed`: game seconds per real second. `beforeStep` runs once a frame just before the
  // scene steps, after the keys have steered (the bot plays through it).
  GameLoop(eng::Scene& scene, float speed, std::function<void()> beforeStep);
  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  // Sets up the renderer on the current GL context and logs which GL it got.
  bool InitRenderer(const render::RenderSetup& setup, std::string& error);
  // From now on the scene plays through a mixer at `sampleRate`; loops that started while
  // the scene loaded (on the silent device) are heard from now on.
  AudioMixer& AttachMixer(int sampleRate);
  AudioMixer* Mixer() { return mixer_.get(); }

  // Records the session: taps, pauses, every step and quitting. The settings panel's
  // "SaveRecording" button, and SaveRecording(), save the recording so far (SessionRecorder::SaveNow).
  void SetRecorder(SessionRecorder* recorder);
  void SaveRecording();
  // A replay: `play` steps the scene instead of the person, whose pointer and pauses no
  // longer reach it. It gets the frame's real seconds and returns false when it is over.
  void SetReplay(std::function<bool(float realSeconds)> play) { replay_ = std::move(play); }
  bool ReplayOver() const { return replayOver_; }

  // The notice across the top of the picture (a press on it puts it away, and reaches
  // nothing under it). The window shows the save manager's notices there.
  NoticeLine& Notice() { return notice_; }

  // Pointer events, in picture pixels with the origin at the top left.
  void Down(int id, eng::Vec2 point, eng::Vec2 size) {
    if (notice_.Click(point, size)) return;
    if (!replay_) router_.Down(scene_, id, point, size);
  }
  void Move(int id, eng::Vec2 point, eng::Vec2 size) {
    if (!replay_) router_.Move(scene_, id, point, size);
  }
  void Up(int id, eng::Vec2 point, eng::Vec2 size) {
    if (!replay_) router_.Up(scene_, id, point, size);
  }
  bool IsHeld(int id) const { return router_.IsHeld(id); }
  // Lets every pointer go without clicking anything.
  void CancelPointers() { router_.Cancel(scene_); }

  void SetActive(bool active);
  bool IsActive() const { return active_; }
  // The window is closing: the recording ends and the scene's quit hooks run (they save),
  // once (a replay ends as its recording does).
  void Quit();

  // One frame of `realSeconds` wall time at a picture of `size` pixels: steer, step, draw
  // into the bound framebuffer. Does nothing while inactive.
  void Frame(float realSeconds, eng::Vec2 size, const SteeringKeys& keys);
  // One step of `dt` game seconds without steering or drawing.
  void Step(float dt);
  void Draw(eng::Vec2 size);
  // Drawn over the picture from now on (an empty title: nothing).
  void SetOverlay(render::ScreenNotice overlay) { overlay_ = std::move(overlay); }

  eng::Scene& Scene() { return scene_; }
  render::GameRenderer& Renderer() { return renderer_; }

private:
  eng::Scene& scene_;
  float speed_;
  std::function<void()> beforeStep_;
  render::GameRenderer renderer_;
  render::ScreenNotice overlay_;
  PointerRouter router_;
  KeySteering steering_;
  NoticeLine notice_;
  std::shared_ptr<AudioMixer> mixer_;
  bool active_ = true;
  SessionRecorder* recorder_ = nullptr;
  std::function<bool(float)> replay_;
  bool replayOver_ = false;
  bool quit_ = false;
};

}  // namespace app
