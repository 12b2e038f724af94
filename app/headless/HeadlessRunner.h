#pragma once
// Plays a session with no window and no audio device: fixed frames of 1/60 s, paced
// against the wall clock by `speed` (1 = real time, 0 = as fast as the machine goes),
// optionally with the bot at the joystick. Prints a progress line every 30 game seconds
// and hands back the run's summary; the app quits the scene at the end (which saves), unless
// it stopped before the first frame, which loads the save.
#include "app/bot/GameTally.h"
#include "app/core/GameSession.h"

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace app {

class SessionRecorder;
class SessionReplayer;

struct HeadlessOptions {
  std::optional<double> seconds;  // unset: until `stop` is set
  double speed = 0.0;
  bool autoplay = false;
  std::ostream* progress = nullptr;  // where progress lines go; none when null
  const std::atomic<bool>* stop = nullptr;
  // Called after every frame with the number of frames played so far (for measurements).
  std::function<void(uint64_t frame)> afterFrame;
  // Records the run (closed when it ends).
  SessionRecorder* recorder = nullptr;
};

class HeadlessRunner {
public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  static constexpr uint64_t kProgressFrames = 30 * 60;

  static RunSummary Run(GameSession& session, const HeadlessOptions& options);
  // Plays a recording to its end, to its first difference or until `stop`; paced by the
  // recorded time steps and `speed` (0: as fast as the machine goes). `seconds`,
  // `autoplay` and `recorder` do not apply.
  static RunSummary Replay(SessionReplayer& replayer, const HeadlessOptions& options);

  // {"seconds", "frames", "wallet", "earned", "served", "items": {"Burger", "Soda",
  // "French Fries"}, "purchases": [{"name", "at"}], "offlineEarnings"}
  static std::string SummaryJson(const RunSummary& summary);
  // The same for people, several lines.
  static std::string SummaryText(const RunSummary& summary);
  static std::string ProgressLine(double gameSeconds, const RunSummary& summary);
};

}  // namespace app
