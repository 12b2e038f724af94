// The restaurant: in a window, or headless with --headless (see CommandLine.h).
#include "app/AutoplayBot.h"
#include "app/CheckMode.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Written by the signal handler and read through HeadlessOptions::stop, hence an atomic.
std::atomic<bool> stopRequested{false};

// A signal handler may do very little, so it just sets the flag and leaves the ending of the run
// to the runner.
void RequestStop(int) { stopRequested = true; }

int RunHeadless(const app::CommandLine& cl, app::GameSession& session) {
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
  // Blocks until the run is over; the signal handlers and the stop pointer have to be in place
  // before it.
  const app::RunSummary summary = app::HeadlessRunner::Run(session, options);
  std::cout << app::HeadlessRunner::SummaryText(summary);
  if (!cl.summaryJson.empty()) {
    std::string error;
    // The text summary is already printed by now, so a failed write loses just the JSON file, but
    // still makes the exit status 1.
    if (!eng::AtomicFile::Write(cl.summaryJson, app::HeadlessRunner::SummaryJson(summary), true, &error)) {
      std::cerr << "restaurant: cannot write the summary: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

int RunInWindow(const app::CommandLine& cl, app::GameSession& session) {
  app::WindowOptions window;
  window.title = "Burger Rush";
  window.screenshot = cl.screenshot;
  window.frames = cl.frames;
  window.width = cl.width;
  window.height = cl.height;
  window.speed = static_cast<float>(cl.speed);
  // Declared outside the if because beforeStep holds a reference to it: the bot has to live until
  // RunWindow returns.
  std::optional<app::AutoplayBot> bot;
  if (cl.autoplay) {
    bot.emplace(session.Scene());
    // Runs ahead of each scene step, so the step already sees the joystick as the bot left it.
    window.beforeStep = [&bot] { bot->Update(); };
  }
  return app::RunWindow(session.Scene(), window);
}

}  // namespace

// Exit status 2 means a bad command line, 1 a session, window or summary that failed, and 0 a
// normal end or --help.
int main(int argc, char** argv) {
  app::CommandLine cl;
  std::string error;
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

  app::SessionOptions options;
  options.scene = cl.scene;
  options.dataDir = cl.dataDir;
  options.fresh = cl.fresh;
  options.seed = cl.seed;
  options.adsEndByThemselves = cl.headless;
  // Declared before check, so it is destroyed after it: the check holds on to the session's scene.
  app::GameSession session;
  if (!session.Open(options, error)) {
    std::cerr << "restaurant: " << error << "\n";
    return 1;
  }
  std::optional<app::CheckMode> check;
  // Needs the opened scene, and starts before the run so that it is there from the first step.
  if (cl.check) check.emplace(session.Scene());
  const int status = cl.headless ? RunHeadless(cl, session) : RunInWindow(cl, session);
  // Printed after either kind of run, and does not change the exit status.
  if (check) std::cout << check->Summary() << std::endl;
  return status;
}
