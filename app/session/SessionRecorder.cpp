/*
 * Records a running session by gathering what reaches the game in pending_ and appending it as one
 * frame per step. Step sets the order: BeforeStep takes the input, the ad service's update
 * delivers its callbacks, the scene steps, and AfterStep stores the frame. Events that come
 * between steps wait in pending_ for the next frame, or for the tail that ends a closed or saved
 * recording. Once closed, the recorder takes in nothing more, but it can still be saved.
 */
#include "app/session/SessionRecorder.h"

#include "app/core/BuildInfo.h"
#include "app/core/GameSession.h"
#include "app/session/StateHash.h"

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <utility>

namespace app {

SessionRecorder::SessionRecorder(GameSession& session, bool checked) : session_(session) {
  RecordingHeader& h = frames_.header;
  h.checked = checked;
  h.build = BuildInfo::Version();
  h.levelHash = session.LevelHash();
  h.levelName = session.ScenePath().string();
  h.seed = session.Seed();
  h.adsEndByThemselves = session.Ads().Settings().endsByItself;
  h.developer = session.Developer();
  h.save = session.StartingSave();
  h.preferences = session.StartingPreferences();
  h.startedAt = session.StartedAt();
  // The observer holds `this`, so the recorder has to stay at one address while it is set; Close
  // and the destructor take it away.
  session.Ads().SetDeliveryObserver([this](const std::string& what) { pending_.adResults.push_back(what); });
}

SessionRecorder::~SessionRecorder() { session_.Ads().SetDeliveryObserver({}); }

// Ads are updated between the two recorder calls so that their callbacks land in the frame of the
// step that follows them. Without a recorder the game steps in the same order.
void SessionRecorder::Step(eng::Scene& scene, float dt, SessionRecorder* recorder) {
  if (recorder) recorder->BeforeStep(dt);
  if (scene.Ads()) scene.Ads()->Update(dt);
  scene.Step(dt);
  if (recorder) recorder->AfterStep();
}

bool SessionRecorder::Started(const eng::Scene& scene) { return scene.time.frameCount > 0; }

// The recording is closed before the scene quits, so the tail's hash describes the state before
// Quit changes anything. A scene that never stepped is not told to quit, and the tail says so.
void SessionRecorder::End(eng::Scene& scene, SessionRecorder* recorder) {
  const bool started = Started(scene);
  if (recorder) recorder->Close(started);
  if (started) scene.Quit();
}

void SessionRecorder::BeforeStep(float dt) {
  if (closed_) return;
  stepping_ = true;
  const eng::Scene& scene = session_.Scene();
  pending_.dt = dt;
  // The joystick is looked up again on each step while none is held; until one is found, a default
  // state is recorded.
  if (!stick_) stick_ = eng::Ref<eng::Joystick>(scene.FindFirst<eng::Joystick>());
  pending_.stick = stick_ ? stick_->GetState() : eng::Joystick::State{};
  pending_.touches = session_.Scene().GetInput().Touches();
  pending_.screenSize = session_.Scene().GetInput().screenSize;
  // The ad service's callbacks of this frame come next, into pending_.adResults.
}

void SessionRecorder::AfterStep() {
  if (closed_) return;
  const double now = session_.Scene().time.time;
  if (now >= nextHash_) {
    pending_.stateHash = StateHash::Of(session_.Scene());
    // Moves to the next multiple of kHashSeconds after now: at 4.03 s, floor(2.015) + 1 = 3 gives
    // 6.0 s. A long frame that passes several marks stores one hash.
    nextHash_ = (std::floor(now / Recording::kHashSeconds) + 1.0) * Recording::kHashSeconds;
  }
  frames_.Append(pending_);
  // These three must be emptied by hand, or they would be repeated in the next frame; BeforeStep
  // overwrites the rest.
  pending_.events.clear();
  pending_.adResults.clear();
  pending_.stateHash.reset();
  stepping_ = false;
  // Done last, when the step's frame is already stored and stepping_ is false. The exchange clears
  // the request, so it is served once.
  if (std::ostream* messages = std::exchange(saveAfterStep_, nullptr)) SaveNow(*messages);
}

// During a step the frame is still incomplete, so the save waits for AfterStep. The stream is kept
// by address and must live until then.
void SessionRecorder::SaveSoon(std::ostream& messages) {
  if (stepping_)
    saveAfterStep_ = &messages;
  else
    SaveNow(messages);
}

void SessionRecorder::ButtonClicked(const eng::Button& button) {
  if (closed_) return;
  const std::vector<eng::Button*> buttons = session_.Scene().FindAll<eng::Button>();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == &button) {
      // The button is stored as its place in the scene's list at the moment of the click, so a
      // replay has to find the same buttons in the same order.
      pending_.events.push_back({RecordedEvent::Kind::Click, static_cast<uint32_t>(i)});
      return;
    }
  // A button that is not active in the scene does nothing when clicked: nothing to keep.
}

void SessionRecorder::AdViewer(RecordedEvent::Kind action) {
  if (!closed_) pending_.events.push_back({action, 0});
}

void SessionRecorder::Paused(bool paused) {
  if (!closed_) pending_.events.push_back({paused ? RecordedEvent::Kind::Pause : RecordedEvent::Kind::Resume, 0});
}

// Copies the pending events without clearing them, so a snapshot in mid-session takes nothing from
// the frame still being gathered.
RecordedFrame SessionRecorder::Tail() const {
  RecordedFrame tail;
  tail.steps = false;
  tail.events = pending_.events;
  tail.stateHash = StateHash::Of(session_.Scene());
  return tail;
}

void SessionRecorder::Close(bool sceneQuits) {
  if (closed_) return;
  RecordedFrame tail = Tail();
  tail.quit = sceneQuits;
  frames_.Append(tail);
  closed_ = true;
  session_.Ads().SetDeliveryObserver({});
}

Recording SessionRecorder::Snapshot() const {
  Recording r = frames_;
  // A closed recording already ends in its tail; a second one would make Recording::Decode refuse
  // the file.
  if (!closed_) r.Append(Tail());
  return r;
}

bool SessionRecorder::Write(const std::filesystem::path& path, std::string& error) const {
  if (!Snapshot().WriteFile(path, error)) {
    error = fmt::format("cannot write the recording '{}': {}", path.string(), error);
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> SessionRecorder::SaveNow(std::ostream& messages) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string name = fmt::format("recording-{}.replay", stamp);
  std::string error;
  std::optional<std::filesystem::path> saved;
  if (handover_) {
    if (std::optional<std::string> where = handover_(name, Snapshot().Encode(), error)) saved = *where;
  } else {
    std::filesystem::path path = session_.Data().File(name);
    // The stamp counts whole seconds, so a second save within one second gets the suffix -2, the
    // next -3, rather than overwriting the first.
    for (int n = 2; std::filesystem::exists(path); ++n)
      path = session_.Data().File(fmt::format("recording-{}-{}.replay", stamp, n));
    if (Write(path, error)) saved = path;
  }
  if (!saved) {
    messages << "Recording not saved: " << error << std::endl;
    return std::nullopt;
  }
  messages << fmt::format("Recording of the session so far ({} of game time, {} frames) written to {}",
                          GameSession::Clock(session_.Scene().time.time), Frames(), saved->string())
           << std::endl;
  return saved;
}

}  // namespace app
