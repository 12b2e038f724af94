// Recording and replaying sessions, headless with the bot at the joystick:
// - BM_RecordingCost: what recording adds to a frame (goal: under 1 % of a headless
//   frame). The same ten game minutes (the game is deterministic) are played with and
//   without the recorder, in turns; the fastest of each, in processor time of this thread.
// - BM_StateHash: one state hash of a scene after ten minutes of play (a recording takes
//   one every two game seconds).
// - BM_LiveHour/recorded:0|1, then BM_ReplayHour: one game hour played, recorded, and
//   replayed from the recording; the replay's "vs_live" is its time over the plain run's.
// - BM_HostileRecording/...: how long a 1 MB recording made to be slow takes to be refused
//   (goal: under 0.1 s), with its checksum right: a full touch list carried on through a
//   million one-byte frames, damaged in the last; every frame as many pauses and resumes
//   as a frame may hold, the last one more; the first of these from another build.
#include "app/headless/HeadlessRunner.h"
#include "app/core/BuildInfo.h"
#include "app/core/GameSession.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplayer.h"
#include "app/session/StateHash.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kHour = 3600.0;

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / ("restaurant-bench-replay-" + std::to_string(getpid()));
}

std::unique_ptr<app::GameSession> NewGame(benchmark::State& state) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  auto session = std::make_unique<app::GameSession>();
  app::SessionOptions options;
  options.dataDir = Folder();
  options.fresh = true;
  options.seed = 1;
  std::string error;
  if (!session->Open(options, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  return session;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int64_t ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Ten game minutes of the bot's play, in processor time of this thread.
double PlayTenMinutes(benchmark::State& state, bool record, double& bytesPerFrame) {
  auto session = NewGame(state);
  if (!session) return 0.0;
  std::optional<app::SessionRecorder> recorder;
  if (record) recorder.emplace(*session);
  app::HeadlessOptions run;
  run.seconds = 600.0;
  run.autoplay = true;
  run.recorder = recorder ? &*recorder : nullptr;
  const int64_t start = ThreadNanoseconds();
  app::HeadlessRunner::Run(*session, run);
  const double seconds = static_cast<double>(ThreadNanoseconds() - start) * 1e-9;
  if (recorder) bytesPerFrame = static_cast<double>(recorder->Bytes()) / static_cast<double>(recorder->Frames());
  return seconds;
}

void BM_RecordingCost(benchmark::State& state) {
  double plain = 1e9, recorded = 1e9, bytesPerFrame = 0.0;
  for (auto _ : state) {
    plain = std::min(plain, PlayTenMinutes(state, false, bytesPerFrame));
    recorded = std::min(recorded, PlayTenMinutes(state, true, bytesPerFrame));
  }
  constexpr double kFrames = 600.0 * 60.0;
  state.counters["frame_us"] = plain / kFrames * 1e6;
  state.counters["recorded_frame_us"] = recorded / kFrames * 1e6;
  state.counters["cost_percent"] = 100.0 * (recorded - plain) / plain;
  state.counters["bytes_per_frame"] = bytesPerFrame;
}
BENCHMARK(BM_RecordingCost)->Iterations(9)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StateHash(benchmark::State& state) {
  auto session = NewGame(state);
  if (!session) return;
  app::HeadlessOptions run;
  run.seconds = 600.0;
  run.autoplay = true;
  app::HeadlessRunner::Run(*session, run);
  for (auto _ : state) benchmark::DoNotOptimize(app::StateHash::Of(session->Scene()));
  state.counters["objects"] = static_cast<double>(session->Scene().ObjectCount());
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMicrosecond);

double liveSeconds = 0.0;           // BM_LiveHour/recorded:0, processor seconds
std::optional<app::Recording> hour;  // from BM_LiveHour/recorded:1

void BM_LiveHour(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  for (auto _ : state) {
    auto session = NewGame(state);
    if (!session) break;
    std::optional<app::SessionRecorder> recorder;
    if (record) recorder.emplace(*session);
    app::HeadlessOptions run;
    run.seconds = kHour;
    run.autoplay = true;
    run.recorder = recorder ? &*recorder : nullptr;
    const double start = CpuSeconds();
    app::HeadlessRunner::Run(*session, run);
    const double cpu = CpuSeconds() - start;
    state.counters["cpu_s"] = cpu;
    if (!record) liveSeconds = cpu;
    if (recorder) {
      hour = recorder->Snapshot();
      state.counters["recording_KB"] = static_cast<double>(hour->Encode().size()) / 1024.0;
    }
  }
}
BENCHMARK(BM_LiveHour)->ArgName("recorded")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ReplayHour(benchmark::State& state) {
  if (!hour) {
    state.SkipWithError("run BM_LiveHour/recorded:1 first");
    return;
  }
  for (auto _ : state) {
    app::SessionReplayer replayer;
    std::string error;
    if (!replayer.Open(*hour, {}, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const double start = CpuSeconds();
    app::HeadlessRunner::Replay(replayer, {});
    const double cpu = CpuSeconds() - start;
    if (!replayer.Finished()) state.SkipWithError(("the replay differs " + replayer.Difference()).c_str());
    state.counters["cpu_s"] = cpu;
    if (liveSeconds > 0.0) state.counters["vs_live"] = cpu / liveSeconds;
  }
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
}
BENCHMARK(BM_ReplayHour)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

enum Hostile { kCarriedTouches, kPauses, kOtherBuild };

// About 1 MB of frames with a sound checksum, that Decode refuses only at its last frame.
std::string HostileRecording(Hostile kind) {
  constexpr size_t kBytes = size_t{1} << 20;
  app::Recording r;
  r.header.build = kind == kOtherBuild ? "another build" : app::BuildInfo::Version();
  r.header.levelHash = app::GameSession::LevelHash(eng::AtomicFile::Read(app::GameSession::DefaultScenePath()).value_or(""));
  app::RecordedFrame f;
  f.dt = 1.0f / 60.0f;
  if (kind == kPauses) {
    for (size_t i = 0; i < app::Recording::kMostEvents; ++i)
      f.events.push_back({i % 2 ? app::RecordedEvent::Kind::Resume : app::RecordedEvent::Kind::Pause, 0});
    while (r.FrameBytes() < kBytes) r.Append(f);
    f.events.push_back({});
  } else {
    for (int i = 0; i < static_cast<int>(app::Recording::kMostTouches); ++i)
      f.touches.push_back({i, {10.0f * static_cast<float>(i), 5.0f}, eng::TouchPhase::Stationary});
    while (r.FrameBytes() < kBytes) r.Append(f);  // the first holds the list, the others one byte each
    f.dt = std::nanf("");
  }
  r.Append(f);
  return r.Encode();
}

void BM_HostileRecording(benchmark::State& state) {
  const std::string bytes = HostileRecording(static_cast<Hostile>(state.range(0)));
  const auto playable = [](const app::RecordingHeader& header, std::string& why) {
    return app::SessionReplayer::Playable(header, {}, why);
  };
  std::string error;
  for (auto _ : state) {
    app::Recording out;
    if (app::Recording::Decode(bytes, out, error, playable)) state.SkipWithError("the hostile recording was accepted");
  }
  state.SetLabel(error.substr(0, 60));
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_HostileRecording)->ArgName("kind")->Arg(kCarriedTouches)->Arg(kPauses)->Arg(kOtherBuild)->Unit(benchmark::kMillisecond);

}  // namespace
