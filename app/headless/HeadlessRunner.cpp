#include "app/headless/HeadlessRunner.h"

#include "app/bot/AutoplayBot.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>
#include <thread>

namespace app {

namespace {

// Keeps a headless run to `speed` times real time (0: no waiting).
class Pace {
public:
  explicit Pace(double speed) : speed_(speed), start_(std::chrono::steady_clock::now()) {}
  void WaitFor(double gameSeconds) const {
    if (speed_ <= 0.0) return;
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(gameSeconds / speed_)));
  }

private:
  double speed_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

RunSummary HeadlessRunner::Run(GameSession& session, const HeadlessOptions& options) {
  eng::Scene& scene = session.Scene();
  GameTally tally(scene);
  std::optional<AutoplayBot> bot;
  if (options.autoplay) bot.emplace(scene);

  const uint64_t frames = options.seconds ? static_cast<uint64_t>(std::llround(*options.seconds * 60.0))
                                          : std::numeric_limits<uint64_t>::max();
  const Pace pace(options.speed);
  uint64_t played = 0;
  for (uint64_t frame = 1; frame <= frames; ++frame) {
    if (options.stop && options.stop->load()) break;
    played = frame;
    if (bot) bot->Update();
    SessionRecorder::Step(scene, kFrameSeconds, options.recorder);
    tally.Observe();
    if (options.afterFrame) options.afterFrame(frame);
    if (options.progress && frame % kProgressFrames == 0)
      *options.progress << ProgressLine(static_cast<double>(frame) / 60.0, tally.Summary()) << std::endl;
    pace.WaitFor(frame * double{kFrameSeconds});
  }
  // The save file is loaded in the first frame: before it, quitting would save the level's
  // starting values over the stored game.
  if (options.recorder) options.recorder->Close(played > 0);
  if (played > 0) scene.Quit();
  return tally.Summary();
}

RunSummary HeadlessRunner::Replay(SessionReplayer& replayer, const HeadlessOptions& options) {
  eng::Scene& scene = replayer.Session().Scene();
  GameTally tally(scene);
  const Pace pace(options.speed);
  double recorded = 0.0;     // game seconds the recording has played so far
  double nextProgress = 30.0;
  while (!(options.stop && options.stop->load())) {
    recorded += replayer.NextDt();
    const uint64_t before = scene.time.frameCount;
    if (!replayer.Next()) break;
    if (scene.time.frameCount == before) continue;  // the closing record steps nothing
    tally.Observe();
    if (options.afterFrame) options.afterFrame(replayer.FramesPlayed());
    if (options.progress && scene.time.time >= nextProgress) {
      *options.progress << ProgressLine(scene.time.time, tally.Summary()) << std::endl;
      nextProgress += 30.0;
    }
    pace.WaitFor(recorded);
  }
  return tally.Summary();
}

std::string HeadlessRunner::ProgressLine(double gameSeconds, const RunSummary& s) {
  return fmt::format("[{:>6}] wallet {:>6} | served {:>4} | purchases {:>2}", GameSession::Clock(gameSeconds), s.wallet, s.served,
                     s.purchases.size());
}

std::string HeadlessRunner::SummaryJson(const RunSummary& s) {
  nlohmann::ordered_json j;
  j["seconds"] = s.seconds;
  j["frames"] = s.frames;
  j["wallet"] = s.wallet;
  j["earned"] = s.earned;
  j["served"] = s.served;
  j["items"] = {{"Burger", s.burgers}, {"Soda", s.sodas}, {"French Fries", s.fries}};
  nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
  for (const PurchaseRecord& p : s.purchases) purchases.push_back({{"name", p.name}, {"at", p.at}});
  j["purchases"] = purchases;
  return j.dump(2) + "\n";
}

std::string HeadlessRunner::SummaryText(const RunSummary& s) {
  std::string text = fmt::format(
      "Played {} of game time ({} frames).\n"
      "Wallet {}, earned {}, customers served {} (Burger {}, Soda {}, French Fries {}), chairs cleaned {}.\n",
      GameSession::Clock(s.seconds), s.frames, s.wallet, s.earned, s.served, s.burgers, s.sodas, s.fries, s.chairsCleaned);
  if (s.purchases.empty()) return text + "No purchases.\n";
  text += fmt::format("Purchases ({}):\n", s.purchases.size());
  for (const PurchaseRecord& p : s.purchases) text += fmt::format("  {:>6}  {}\n", GameSession::Clock(p.at), p.name);
  return text;
}

}  // namespace app
