/*
 * Rebuilds a recorded session in a temporary data folder and steps it frame by frame, comparing as
 * it goes. Open must succeed before Next is called: it checks the header, writes the stored files,
 * opens the session and reads the first frame ahead into next_. Next takes that frame, refills
 * next_, then applies events, input and time step, and compares ad callbacks and state hash. The
 * first mismatch fills difference_, after which Next plays nothing more.
 */
#include "app/session/SessionReplayer.h"

#include "app/core/BuildInfo.h"
#include "app/session/SessionRecorder.h"
#include "app/session/StateHash.h"

#include "engine/ads/TestAdService.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {
namespace {

// The ad service's callbacks in a message, escaped: the recorded ones come from the file.
std::string Quoted(const std::vector<std::string>& lines) {
  if (lines.empty()) return "none";
  std::string out;
  for (const std::string& line : lines) out += fmt::format("{}{:?}", out.empty() ? "" : ", ", line);
  return out;
}

}  // namespace

SessionReplayer::~SessionReplayer() {
  check_.reset();    // it must not outlive its scene
  session_.reset();  // the scene goes before the folder: quitting may still save into it
  if (!folder_.empty()) {
    // The error_code form reports a failed removal instead of throwing out of the destructor; the
    // folder then stays behind.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

bool SessionReplayer::Playable(const RecordingHeader& h, const std::filesystem::path& level, std::string& error) {
  // The names come from the file: printed escaped, as they may hold anything.
  if (h.build != BuildInfo::Version()) {
    error = fmt::format("it was recorded by build {:?}, and this is build {}: another build may play the same input "
                        "differently (play it with the build that recorded it)",
                        h.build, BuildInfo::Version());
    return false;
  }
  const std::filesystem::path levelPath = level.empty() ? GameSession::DefaultScenePath() : level;
  std::string readError;
  const std::optional<std::string> levelBytes = eng::AtomicFile::Read(levelPath, &readError, nullptr, eng::SceneLoader::kLargestLevel);
  if (!levelBytes) {
    error = fmt::format("cannot read the level '{}': {}", levelPath.string(),
                        readError.empty() ? std::string("there is no such file") : readError);
    return false;
  }
  if (GameSession::LevelHash(*levelBytes) != h.levelHash) {
    error = fmt::format("it was recorded on another level ({:?}, hash {:016x}); '{}' is not that file (hash {:016x}): "
                        "give the recorded level with --scene",
                        h.levelName, h.levelHash, levelPath.string(), GameSession::LevelHash(*levelBytes));
    return false;
  }
  return true;
}

bool SessionReplayer::Open(Recording recording, const std::filesystem::path& level, std::string& error) {
  // Moved into the member first, since h and later reader_ refer to recording_ itself.
  recording_ = std::move(recording);
  const RecordingHeader& h = recording_.header;
  if (!Playable(h, level, error)) return false;
  const std::filesystem::path levelPath = level.empty() ? GameSession::DefaultScenePath() : level;

  // A folder of its own: the replay saves as the game did, and must not touch the player's.
  std::string pattern = (std::filesystem::temp_directory_path() / "restaurant-replay-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real name. folder_ is set only
  // after it succeeds, and the destructor removes nothing while folder_ is empty.
  if (!mkdtemp(pattern.data())) {
    error = fmt::format("cannot make a folder for the replay in '{}': {}",
                        std::filesystem::temp_directory_path().string(), std::strerror(errno));
    return false;
  }
  folder_ = pattern;
  // A file the header doesn't have is not written, so the replay starts without it too; one that
  // is present but empty is still written.
  const std::pair<const std::optional<std::string>*, std::string_view> files[] = {
      {&h.save, "savegame.json"}, {&h.preferences, eng::Preferences::kFileName}};
  for (const auto& [contents, name] : files)
    if (*contents && !eng::AtomicFile::Write(folder_ / name, **contents, false, &error)) {
      error = fmt::format("cannot set up the replay's data folder: {}", error);
      return false;
    }

  SessionOptions options;
  options.scene = levelPath;
  options.dataDir = folder_;
  options.seed = h.seed;
  options.adsEndByThemselves = h.adsEndByThemselves;
  options.developer = h.developer;
  options.startedAt = h.startedAt;
  session_ = std::make_unique<GameSession>();
  if (!session_->Open(options, error)) return false;
  if (h.checked) check_.emplace(session_->Scene());
  session_->Ads().SetDeliveryObserver([this](const std::string& what) { adResults_.push_back(what); });
  reader_ = std::make_unique<Recording::Reader>(recording_);
  // Reads one frame ahead, so hasNext_ tells whether Next has work. A recording without frames is
  // finished at once, with no difference.
  hasNext_ = reader_->Next(next_);
  finished_ = !hasNext_;
  return true;
}

float SessionReplayer::NextDt() const { return hasNext_ && next_.steps && !Differs() ? next_.dt : 0.0f; }

// Always returns false, so callers can return its result directly. The frame number is the count
// of steps done: a bad event ahead of the fourth step reports frame 3, a wrong hash after that
// step reports frame 4.
bool SessionReplayer::Differ(const std::string& what) {
  const eng::Scene& scene = session_->Scene();
  difference_ = fmt::format("at frame {} (game time {:.3f} s): {}", played_, scene.time.time, what);
  return false;
}

bool SessionReplayer::Apply(const RecordedEvent& event) {
  eng::Scene& scene = session_->Scene();
  eng::TestAdService& ads = session_->Ads();
  switch (event.kind) {
    case RecordedEvent::Kind::Click: {
      // The recorded number is an index into this list as it stands now, so the order of FindAll
      // matters. With 3 buttons, 0 to 2 are valid; index 3 is reported as button 4 of 3.
      const std::vector<eng::Button*> buttons = scene.FindAll<eng::Button>();
      if (event.button >= buttons.size())
        return Differ(fmt::format("the recording taps button {} of the scene's active buttons, which has {}",
                                  event.button + 1, buttons.size()));
      buttons[event.button]->Click();
      break;
    }
    case RecordedEvent::Kind::Pause: scene.Pause(true); break;
    case RecordedEvent::Kind::Resume: scene.Pause(false); break;
    case RecordedEvent::Kind::AdClose: ads.Close(); break;
    case RecordedEvent::Kind::AdSkip: ads.Skip(); break;
    case RecordedEvent::Kind::AdClick: ads.ClickAd(); break;
    case RecordedEvent::Kind::BannerClick: ads.ClickBanner(); break;
  }
  return true;
}

// A frame without a recorded hash passes and is not counted; a mismatch still counts as compared.
bool SessionReplayer::CompareHash(const RecordedFrame& frame) {
  if (!frame.stateHash) return true;
  ++compared_;
  const uint64_t now = StateHash::Of(session_->Scene());
  if (now == *frame.stateHash) return true;
  return Differ(fmt::format("the scene's state hash is {:016x}, the recording has {:016x}", now, *frame.stateHash));
}

bool SessionReplayer::Next() {
  if (!hasNext_ || Differs()) return false;
  // Moved out before the reader overwrites next_. Reading ahead here also lets the end of this
  // call know whether this was the last frame.
  const RecordedFrame frame = std::move(next_);
  hasNext_ = reader_->Next(next_);
  eng::Scene& scene = session_->Scene();
  // Events happened between steps, so they go in before this frame's input and step, in recorded
  // order.
  for (const RecordedEvent& e : frame.events)
    if (!Apply(e)) return false;
  // A record that doesn't step, such as the closing one, has only its events, hash and quit
  // played, and played_ stays as it is.
  if (frame.steps) {
    if (eng::Joystick* stick = scene.FindFirst<eng::Joystick>()) stick->SetState(frame.stick);
    scene.GetInput().SetTouches(frame.touches);
    scene.GetInput().screenSize = frame.screenSize;
    // Cleared after the events, so only callbacks delivered during the step below are compared.
    adResults_.clear();
    // The same Step the front ends use keeps the ad service's turn ahead of the scene's; the null
    // recorder means nothing is recorded.
    SessionRecorder::Step(scene, frame.dt, nullptr);
    ++played_;
    // Compares number, text and order: the same two callbacks the other way round count as a
    // difference.
    if (adResults_ != frame.adResults)
      return Differ(fmt::format("the ad service made the callbacks {}, the recording has {}", Quoted(adResults_),
                                Quoted(frame.adResults)));
  }
  // Compared before the quit below, because quitting saves and the recorded hash was taken with
  // the scene still running.
  if (!CompareHash(frame)) return false;
  if (frame.quit) scene.Quit();
  // Reached only when all checks of this frame passed, so a mismatch in the last frame leaves
  // finished_ false.
  finished_ = !hasNext_;
  return true;
}

}  // namespace app
