#pragma once
// Records a session as it is played, from its first frame: everything that enters the
// scene, at the one place it enters, so the frames can be played again (SessionReplayer).
//
// The front ends (headless runner, window, browser) step the scene through Step below,
// which records the joystick, the touch list, the screen size, the time step, the ad
// service's callbacks and, every Recording::kHashSeconds of game time, the state hash.
// What reaches the scene between steps is told here as it happens: button taps, the test
// ad's viewer buttons, pause and resume. Close() ends the recording when the game quits.
//
// The whole session is kept, in memory (a few bytes a frame): a replay can only start
// where the session started, from the save file it started with, since the scene's state
// in between is nowhere else. Write and SaveNow can be called at any time while playing.
#include "app/session/Recording.h"
#include "engine/scene/Ref.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace eng {
class Button;
class Joystick;
class Scene;
}  // namespace eng

namespace app {

class GameSession;

class SessionRecorder {
public:
  // Takes the header from the session and listens to its ad service. `checked`: the
  // session runs with the check mode, which adds its own object to the scene.
  explicit SessionRecorder(GameSession& session, bool checked = false);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // One frame: the ad service's turn, then Scene::Step, recorded when `recorder` is set.
  static void Step(eng::Scene& scene, float dt, SessionRecorder* recorder);
  // Whether the game has started: the save file is loaded in the first frame, so until it
  // has stepped the scene is told of no pause and no quit (its save would replace the
  // stored game with the level's starting values).
  static bool Started(const eng::Scene& scene);
  // The session ends: the recording (when `recorder` is set) closes, and once the game has
  // started the scene quits (which saves).
  static void End(eng::Scene& scene, SessionRecorder* recorder);

  // Between steps, just before the scene gets them.
  void ButtonClicked(const eng::Button& button);
  void AdViewer(RecordedEvent::Kind action);
  void Paused(bool paused);
  // The session ends: the recording ends here, with the state hash as it stands, and with
  // the scene's quit (which the front ends leave out before the first frame).
  void Close(bool sceneQuits = true);

  // The recording so far, ending in a record of the events since the last step and the
  // state hash as the scene stands now.
  Recording Snapshot() const;
  bool Write(const std::filesystem::path& path, std::string& error) const;
  // Writes the recording so far to a file named by the date and time in the data folder
  // and tells `messages` where; returns the file, or nothing (the reason told too). The
  // check mode and the window's key and button call this.
  std::optional<std::filesystem::path> SaveNow(std::ostream& messages) const;
  // Where SaveNow puts the recording instead of the data folder (the page hands it to the
  // player as a download): gets the file's name and bytes and returns where it went, for
  // the line, or nothing with `error`.
  using Handover = std::function<std::optional<std::string>(const std::string& name, const std::string& bytes,
                                                            std::string& error)>;
  void HandOverTo(Handover handover) { handover_ = std::move(handover); }
  // The same, but when called while a frame is being stepped (the check mode finds its
  // faults inside a step) it waits until that frame has ended.
  void SaveSoon(std::ostream& messages);

  uint64_t Frames() const { return frames_.FrameCount(); }
  size_t Bytes() const { return frames_.FrameBytes(); }

private:
  // The frame that ends a recording here: what the last frame left pending and the state hash.
  RecordedFrame Tail() const;
  void BeforeStep(float dt);
  void AfterStep();

  GameSession& session_;
  Recording frames_;
  RecordedFrame pending_;  // the frame being gathered
  eng::Ref<eng::Joystick> stick_;
  double nextHash_ = Recording::kHashSeconds;
  bool closed_ = false;
  bool stepping_ = false;
  std::ostream* saveAfterStep_ = nullptr;
  Handover handover_;
};

}  // namespace app
