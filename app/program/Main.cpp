// The restaurant: in a window, or headless with --headless (see CommandLine.h).
#include "app/bot/AutoplayBot.h"
#include "app/bot/GameTally.h"
#include "app/headless/HeadlessRunner.h"
#include "app/core/CommandLine.h"
#include "app/core/GamePace.h"
#include "app/core/GameSession.h"
#include "app/session/CheckMode.h"
#include "app/session/Recording.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplayer.h"
#include "app/window/WindowGeometry.h"
#include "app/window/WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Set from a signal handler and read by the headless loops between frames. Nothing clears it, so
// one request holds for the rest of the process.
std::atomic<bool> stopRequested{false};

// Does no more than set the flag, as little else is allowed in a signal handler. The loop then
// ends in the normal way, and the summary and recording are still written.
void RequestStop(int) { stopRequested = true; }

// Having no path to write to counts as success, so callers can turn the result straight into an
// exit status.
bool WriteSummary(const app::CommandLine& cl, const app::RunSummary& summary) {
  if (cl.summaryJson.empty()) return true;
  std::string error;
  if (eng::AtomicFile::Write(cl.summaryJson, app::HeadlessRunner::SummaryJson(summary), true, &error)) return true;
  std::cerr << "restaurant: cannot write the summary: " << error << "\n";
  return false;
}

// The check mode's faults save the recording so far (to the data folder), at most one file
// every 30 game seconds: a fault that keeps coming back does not fill the disk.
app::CheckMode::FaultListener SaveOnFault(app::GameSession& session, app::SessionRecorder& recorder) {
  // `last` lives inside the listener, and its far negative start lets a fault at time 0 save. With
  // faults at 10, 25 and 40 s, the first and third save: 25 is only 15 s after the last save,
  // while 40 is a full 30 s after it. Session and recorder are held by reference and must outlive
  // the listener.
  return [&session, &recorder, last = -1e9](const std::string&) mutable {
    const double now = session.Scene().time.time;
    if (now - last < 30.0) return;
    last = now;
    recorder.SaveSoon(std::cout);
  };
}

// --record: the whole session, once it has ended.
bool WriteRecording(const app::CommandLine& cl, const app::SessionRecorder* recorder) {
  // A null recorder means nothing was recorded, which is no failure.
  if (cl.record.empty() || !recorder) return true;
  std::string error;
  if (!recorder->Write(cl.record, error)) {
    std::cerr << "restaurant: " << error << "\n";
    return false;
  }
  // The size is rounded up to whole KB: 1 byte shows as 1, and 1025 bytes show as 2.
  std::cout << fmt::format("Recording of {} frames ({} KB) written to {}", recorder->Frames(),
                           (recorder->Bytes() + 1023) / 1024, cl.record)
            << std::endl;
  return true;
}

int RunHeadless(const app::CommandLine& cl, app::GameSession& session, app::SessionRecorder* recorder) {
  // Installed before the run starts, so an interrupt ends the loop between frames instead of
  // killing the process before its results are out.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::cout << fmt::format(
                   "Headless game: {}{}, seed {}, data folder {}", cl.autoplay ? "the bot plays" : "nobody plays",
                   cl.seconds ? fmt::format(" for {} game seconds", *cl.seconds) : std::string(" until stopped"),
                   session.Seed(), session.Data().Path().string())
            << std::endl;
  app::HeadlessOptions options;
  options.seconds = cl.seconds;
  options.speed = cl.speed;
  options.autoplay = cl.autoplay;
  options.progress = &std::cout;
  options.stop = &stopRequested;
  options.recorder = recorder;
  const app::RunSummary summary = app::HeadlessRunner::Run(session, options);
  std::cout << app::HeadlessRunner::SummaryText(summary);
  // A run ended by a signal still returns 0; only a summary that cannot be written makes it 1.
  return WriteSummary(cl, summary) ? 0 : 1;
}

// --replay: 0 when every frame played and matched, 3 when the replay parted from the
// recording, 1 when the recording cannot be played.
int RunReplay(const app::CommandLine& cl) {
  app::Recording recording;
  std::string error;
  // Given to ReadFile to judge the recording's header against the scene asked for; `why` carries
  // the reason for a refusal.
  const auto playable = [&cl](const app::RecordingHeader& header, std::string& why) {
    return app::SessionReplayer::Playable(header, cl.scene, why);
  };
  if (!app::Recording::ReadFile(cl.replay, recording, error, playable)) {
    std::cerr << "restaurant: " << error << "\n";
    return 1;
  }
  // These three are copied now because the recording is moved into the replayer below, and the
  // messages still need them.
  const uint64_t frames = recording.FrameCount();
  const std::string build = recording.header.build;
  const uint64_t seed = recording.header.seed;
  app::SessionReplayer replayer;
  if (!replayer.Open(std::move(recording), cl.scene, error)) {
    std::cerr << fmt::format("restaurant: cannot play the recording '{}': {}\n", cl.replay, error);
    return 1;
  }
  std::cout << fmt::format("Replay of {}: {} frames recorded by build {}, seed {}{}", cl.replay, frames, build, seed,
                           cl.headless ? "" : ", in the window")
            << std::endl;
  // Filled by whichever branch plays the recording, so the reporting below is the same for both.
  app::RunSummary summary;
  if (cl.headless) {
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    app::HeadlessOptions options;
    options.speed = cl.speed;
    options.progress = &std::cout;
    options.stop = &stopRequested;
    summary = app::HeadlessRunner::Replay(replayer, options);
  } else {
    eng::Scene& scene = replayer.Session().Scene();
    app::GameTally tally(scene);
    app::GamePace pace(cl.speed);
    app::WindowOptions window;
    window.title = "Burger Rush (replay)";
    window.width = cl.width;
    window.height = cl.height;
    // Called with the real time that has passed, it plays as many recorded frames as are due,
    // which may be none or several: at speed 1, a window frame of 1/30 s covers two recorded steps
    // of 1/60 s. It returns false once the replayer has nothing more to play. The captured pace,
    // tally and replayer are locals that outlive RunWindow.
    window.play = [&](float realSeconds) {
      pace.Pass(realSeconds);
      while (pace.Take(replayer.NextDt())) {
        const uint64_t before = scene.time.frameCount;
        if (!replayer.Next()) return false;
        // The recording's closing record steps no frame, so it must not be tallied as one.
        if (scene.time.frameCount != before) tally.Observe();
      }
      return true;
    };
    if (app::RunWindow(scene, window) != 0) return 1;
    summary = tally.Summary();
  }
  std::cout << app::HeadlessRunner::SummaryText(summary);
  if (const app::CheckMode* check = replayer.Check()) std::cout << check->Summary() << std::endl;
  if (!WriteSummary(cl, summary)) return 1;
  // Asked before Finished, because a replay also ends early at its first difference and would
  // otherwise be reported as merely stopped.
  if (replayer.Differs()) {
    std::cout << "The replay differs from the recording " << replayer.Difference() << std::endl;
    return 3;
  }
  // Stopped by the user before the end: what was played matched, so this is a success.
  if (!replayer.Finished()) {
    std::cout << fmt::format("Replay stopped after {} of {} frames; the frames played matched the recording.",
                             replayer.FramesPlayed(), frames)
              << std::endl;
    return 0;
  }
  std::cout << fmt::format("The replay matches the recording: {} frames played, {} state hashes compared.",
                           replayer.FramesPlayed(), replayer.HashesCompared())
            << std::endl;
  return 0;
}

// The window the command line asks for.
app::WindowOptions WindowFor(const app::CommandLine& cl, const char* title) {
  app::WindowOptions window;
  window.title = title;
  window.screenshot = cl.screenshot;
  // An explicit frame count wins; without one, a screenshot run gets 60 frames and any other run
  // gets 0.
  window.frames = cl.frames.value_or(cl.screenshot.empty() ? 0 : 60);
  window.width = cl.width;
  window.height = cl.height;
  window.sizeGiven = cl.sizeGiven;
  window.developer = cl.developer;
  window.speed = static_cast<float>(cl.speed);
  window.seconds = cl.seconds;
  return window;
}

int RunInWindow(const app::CommandLine& cl, app::GameSession& session, app::SessionRecorder* recorder) {
  app::WindowOptions window = WindowFor(cl, "Burger Rush");
  // Set here and not in WindowFor, which also serves the window shown when no session could be
  // opened.
  window.sizeFile = session.Data().File(app::WindowGeometry::kFileName);
  window.recorder = recorder;
  std::optional<app::AutoplayBot> bot;
  if (cl.autoplay) {
    bot.emplace(session.Scene());
    // Holds the bot by reference; the local `bot` stays alive until RunWindow has returned.
    // Without autoplay no callback is set.
    window.beforeStep = [&bot] { bot->Update(); };
  }
  return app::RunWindow(session.Scene(), window);
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLine cl;
  std::string error;
  // Skips argv[0], the program's name. A command line that cannot be parsed exits with 2, apart
  // from the 1 used for failures later on.
  if (!app::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
    std::cerr << "restaurant: " << error << "\n" << app::CommandLine::Usage();
    return 2;
  }
  if (cl.help) {
    std::cout << app::CommandLine::Usage();
    return 0;
  }
  // The game writes a line of information on most events; only problems go to the terminal.
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);

  // A replay brings its own session, so it branches off before the options below are built, and
  // the data folder and seed given on the command line play no part in it.
  if (!cl.replay.empty()) return RunReplay(cl);

  app::SessionOptions options;
  options.scene = cl.scene;
  options.dataDir = cl.dataDir;
  options.fresh = cl.fresh;
  options.seed = cl.seed;
  options.developer = cl.developer;
  options.adsEndByThemselves = cl.headless;
  options.startedAt = app::GameSession::WallClock();
  // Declared before the recorder and the check, and so destroyed after them: the recorder is built
  // on this session, and CheckMode's destructor still reaches into its scene.
  app::GameSession session;
  if (!session.Open(options, error)) {
    std::cerr << "restaurant: " << error << "\n";
    // A player who started the window may have no terminal: the window says it first.
    if (!cl.headless) app::ShowInWindow(fmt::format("The game cannot start: {}.", error), WindowFor(cl, "Burger Rush"));
    return 1;
  }
  // The window always records (F9 saves the session so far); headless with --record, or
  // with --check, which saves the recording so far when it finds a fault.
  std::unique_ptr<app::SessionRecorder> recorder;
  // A plain screenshot run in a window gets no recorder. Asking for the check always makes one,
  // which the dereference below relies on.
  if (!cl.record.empty() || cl.check || (!cl.headless && cl.screenshot.empty()))
    recorder = std::make_unique<app::SessionRecorder>(session, cl.check);
  std::optional<app::CheckMode> check;
  if (cl.check) check.emplace(session.Scene(), SaveOnFault(session, *recorder));
  // The recorder may be null here, in which case the run is simply not recorded.
  int status = cl.headless ? RunHeadless(cl, session, recorder.get()) : RunInWindow(cl, session, recorder.get());
  if (check) std::cout << check->Summary() << std::endl;
  // Comes after the run, when the recording is complete. A failed write turns even a good run's
  // status into 1.
  if (!WriteRecording(cl, recorder.get())) status = 1;
  return status;
}
