// One hour of the restaurant played by the bot, headless and as fast as it goes: game
// seconds per wall second (goal: at least 2,000 on one core), peak memory, and memory at
// minute 10 against minute 60 (it should not grow).
#include "app/headless/HeadlessRunner.h"
#include "app/core/GameSession.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AutoplayOneHour(benchmark::State& state) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("restaurant-bench-autoplay-" + std::to_string(getpid()));
  constexpr double kSeconds = 3600.0;
  for (auto _ : state) {
    app::GameSession session;
    app::SessionOptions options;
    options.dataDir = folder;
    options.fresh = true;
    options.seed = 1;
    std::string error;
    if (!session.Open(options, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    double minute10 = 0.0, minute60 = 0.0;
    app::HeadlessOptions run;
    run.seconds = kSeconds;
    run.autoplay = true;
    run.afterFrame = [&](uint64_t frame) {
      if (frame == 10 * 60 * 60) minute10 = ResidentMiB();
      if (frame == 60 * 60 * 60) minute60 = ResidentMiB();
    };
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const app::RunSummary summary = app::HeadlessRunner::Run(session, run);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["game_s_per_wall_s"] = kSeconds / wall;
    // The same per second of processor time: steadier on a busy machine.
    state.counters["game_s_per_cpu_s"] = kSeconds / cpu;
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["rss_min10_MiB"] = minute10;
    state.counters["rss_min60_MiB"] = minute60;
    state.counters["served"] = summary.served;
    state.counters["purchases"] = static_cast<double>(summary.purchases.size());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_AutoplayOneHour)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
