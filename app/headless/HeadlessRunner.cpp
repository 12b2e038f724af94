/*
 * Plays a session frame by frame on the calling thread and turns the result into text or JSON. Run
 * and Replay share one shape: check the stop flag, wait until the frame is due, step the scene,
 * then let a GameTally look at it before the callbacks fire. Run steps by a fixed length through
 * SessionRecorder, while Replay lets the replayer step with the recorded lengths. Both hand back
 * the tally's summary, which the formatting functions at the end only read.
 */
#include "app/headless/HeadlessRunner.h"

#include "app/bot/AutoplayBot.h"
#include "app/core/GamePace.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>
#include <thread>

namespace app {

namespace {

// Keeps a headless run to its pace by the steady clock, waiting until each frame is due.
// As fast as the machine goes (speed 0), every frame is due and the clock is not read: in
// the browser build each reading is a call out to JavaScript.
class WallClockPace {
public:
  // The clock starts here, so time spent between construction and the first wait counts towards
  // the first frame.
  explicit WallClockPace(double speed) : pace_(speed), last_(std::chrono::steady_clock::now()) {}
  void WaitFor(float dt) {
    if (pace_.AsFastAsItGoes()) return;
    for (;;) {
      const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
      // Passes on all the time since the last reading, so the work done on the previous frame
      // shortens this wait instead of adding to it.
      pace_.Pass(std::chrono::duration<double>(now - last_).count());
      last_ = now;
      if (pace_.Take(dt)) return;
      // A sleep may last longer than asked. The loop reads the clock again afterwards, so the real
      // time slept is what counts.
      std::this_thread::sleep_for(std::chrono::duration<double>(pace_.Until(dt)));
    }
  }

private:
  GamePace pace_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

RunSummary HeadlessRunner::Run(GameSession& session, const HeadlessOptions& options) {
  eng::Scene& scene = session.Scene();
  GameTally tally(scene);
  std::optional<AutoplayBot> bot;
  if (options.autoplay) bot.emplace(scene);

  // Rounds to whole frames: 2.5 s gives 150, and 0.01 s (0.6 of a frame) gives 1. With no length
  // set, only `stop` ends the loop in practice.
  const uint64_t frames = options.seconds ? static_cast<uint64_t>(std::llround(*options.seconds * 60.0))
                                          : std::numeric_limits<uint64_t>::max();
  WallClockPace pace(options.speed);
  for (uint64_t frame = 1; frame <= frames; ++frame) {
    // Looked at once per frame, before the wait: a stop that comes during the wait still lets that
    // frame play.
    if (options.stop && options.stop->load()) break;
    pace.WaitFor(kFrameSeconds);
    // The bot acts before the step, so its input is in place for this very frame.
    if (bot) bot->Update();
    SessionRecorder::Step(scene, kFrameSeconds, options.recorder);
    tally.Observe();
    if (options.afterFrame) options.afterFrame(frame);
    // Counting from 1 makes `frame` the number of frames played: the first line comes at frame
    // 1800, which is 30.0 s.
    if (options.progress && frame % kProgressFrames == 0)
      *options.progress << ProgressLine(static_cast<double>(frame) / 60.0, tally.Summary()) << std::endl;
  }
  SessionRecorder::End(scene, options.recorder);
  return tally.Summary();
}

RunSummary HeadlessRunner::Replay(SessionReplayer& replayer, const HeadlessOptions& options) {
  eng::Scene& scene = replayer.Session().Scene();
  GameTally tally(scene);
  WallClockPace pace(options.speed);
  // Recorded steps can differ in length, so progress goes by game time here and not by a frame
  // count as in Run.
  double nextProgress = 30.0;
  while (!(options.stop && options.stop->load())) {
    pace.WaitFor(replayer.NextDt());
    const uint64_t before = scene.time.frameCount;
    // False ends the loop without a reason; the caller asks the replayer whether it finished or
    // differs.
    if (!replayer.Next()) break;
    if (scene.time.frameCount == before) continue;  // the closing record steps nothing
    tally.Observe();
    if (options.afterFrame) options.afterFrame(replayer.FramesPlayed());
    if (options.progress && scene.time.time >= nextProgress) {
      *options.progress << ProgressLine(scene.time.time, tally.Summary()) << std::endl;
      // Steps on from the mark and not from the current time: a line printed at 30.4 s leaves the
      // next one due at 60 s.
      nextProgress += 30.0;
    }
  }
  return tally.Summary();
}

std::string HeadlessRunner::ProgressLine(double gameSeconds, const RunSummary& s) {
  return fmt::format("[{:>6}] wallet {:>6} | served {:>4} | purchases {:>2}", GameSession::Clock(gameSeconds), s.wallet, s.served,
                     s.purchases.size());
}

std::string HeadlessRunner::SummaryJson(const RunSummary& s) {
  // The ordered variant keeps keys in the order they are added, so the output's layout follows the
  // lines below.
  nlohmann::ordered_json j;
  j["seconds"] = s.seconds;
  j["frames"] = s.frames;
  j["wallet"] = s.wallet;
  j["earned"] = s.earned;
  j["served"] = s.served;
  j["items"] = {{"Burger", s.burgers}, {"Soda", s.sodas}, {"French Fries", s.fries}};
  // Made an array explicitly, so a run without purchases gives [] and not null; `hires` does the
  // same.
  nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
  for (const PurchaseRecord& p : s.purchases) purchases.push_back({{"name", p.name}, {"at", p.at}});
  j["purchases"] = purchases;
  j["offlineEarnings"] = s.offlineEarnings;
  nlohmann::ordered_json hires = nlohmann::ordered_json::array();
  for (const HireRecord& h : s.hires) hires.push_back({{"name", h.name}, {"kind", h.kind}, {"at", h.at}});
  j["hires"] = hires;
  j["staff"] = {{"cook", {{"served", s.staff.cookServed}, {"cleaned", s.staff.cookCleaned}}},
                {"cashier", {{"served", s.staff.cashierServed}}},
                {"runner", {{"carried", s.staff.runnerCarried}}},
                {"cleaner", {{"cleaned", s.staff.cleanerCleaned}}}};
  return j.dump(2) + "\n";
}

std::string HeadlessRunner::SummaryText(const RunSummary& s) {
  std::string text = fmt::format(
      "Played {} of game time ({} frames).\n"
      "Wallet {}, earned {}, customers served {} (Burger {}, Soda {}, French Fries {}), chairs cleaned {}.\n",
      GameSession::Clock(s.seconds), s.frames, s.wallet, s.earned, s.served, s.burgers, s.sodas, s.fries, s.chairsCleaned);
  if (s.offlineEarnings > 0) text += fmt::format("Earned while the game was closed: {}.\n", s.offlineEarnings);
  if (s.purchases.empty()) text += "No purchases.\n";
  else text += fmt::format("Purchases ({}):\n", s.purchases.size());
  for (const PurchaseRecord& p : s.purchases) text += fmt::format("  {:>6}  {}\n", GameSession::Clock(p.at), p.name);
  if (!s.hires.empty()) {
    text += fmt::format("Staff ({}):\n", s.hires.size());
    for (const HireRecord& h : s.hires) text += fmt::format("  {:>6}  {} ({})\n", GameSession::Clock(h.at), h.name, h.kind);
  }
  // Printed even when nobody was hired, with whatever counts the tally holds.
  text += fmt::format("The cook served {} and cleaned {}; the cashier served {}, the runner carried {}, the cleaner cleaned {}.\n",
                      s.staff.cookServed, s.staff.cookCleaned, s.staff.cashierServed, s.staff.runnerCarried,
                      s.staff.cleanerCleaned);
  return text;
}

}  // namespace app
