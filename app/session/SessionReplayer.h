#pragma once
// Plays a recording again (SessionRecorder): a session of its own, in a data folder of its
// own that holds the recorded save file and preferences (removed afterwards), with the
// recorded seed, ad settings and starting wall clock; then frame by frame the recorded
// events, input state and time step. At every recorded state hash, and at every ad
// callback, it compares, and it stops at the first frame that differs.
#include "app/core/GameSession.h"
#include "app/session/CheckMode.h"
#include "app/session/Recording.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

class SessionReplayer {
public:
  SessionReplayer() = default;
  ~SessionReplayer();
  SessionReplayer(const SessionReplayer&) = delete;
  SessionReplayer& operator=(const SessionReplayer&) = delete;

  // Whether this build plays a recording of this header: it must be the recording build,
  // and `level` (empty: the built-in one) the recorded level, byte for byte. False with
  // `error` saying why not.
  static bool Playable(const RecordingHeader& header, const std::filesystem::path& level, std::string& error);

  // Sets the session up on the level file `level` (empty: the built-in one), which must be
  // Playable. On a refusal returns false with `error` saying why; nothing has been played.
  bool Open(Recording recording, const std::filesystem::path& level, std::string& error);

  GameSession& Session() { return *session_; }
  // The check mode, when the recorded session ran with it (it checks the replay alike).
  const CheckMode* Check() const { return check_ ? &*check_ : nullptr; }

  // Plays the next recorded frame. False when there is nothing left to play, or when the
  // replay has just parted from the recording (Differs()).
  bool Next();
  // The time step of the frame Next plays (0 for the closing record or at the end).
  float NextDt() const;

  bool Differs() const { return !difference_.empty(); }
  // "at frame 1234 (game time 20.567 s): the state hash is ..., the recording has ..."
  const std::string& Difference() const { return difference_; }
  uint64_t FramesPlayed() const { return played_; }
  uint64_t HashesCompared() const { return compared_; }
  // Every frame was played and matched.
  bool Finished() const { return finished_; }

private:
  bool Differ(const std::string& what);
  bool Apply(const RecordedEvent& event);
  bool CompareHash(const RecordedFrame& frame);

  Recording recording_;
  std::unique_ptr<Recording::Reader> reader_;
  RecordedFrame next_;
  bool hasNext_ = false;
  std::filesystem::path folder_;
  std::unique_ptr<GameSession> session_;
  std::optional<CheckMode> check_;  // goes before the session's scene
  std::vector<std::string> adResults_;  // delivered in the frame being played
  uint64_t played_ = 0, compared_ = 0;
  std::string difference_;
  bool finished_ = false;
};

}  // namespace app
