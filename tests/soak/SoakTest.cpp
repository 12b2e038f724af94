// Long play: the restaurant from its level file, played headless by the bot at full speed
// from a fresh folder. Customers keep circulating (every stretch of play serves some), no
// customer stays in one state for more than 15 game minutes, the scene's objects and the
// process's memory stay flat, and the game logs no error.
//
// The suite plays one game hour. For the long form set RESTAURANT_SOAK_HOURS, e.g.
//   RESTAURANT_SOAK_HOURS=24 build/tests/test_soak
// which checks every game hour and prints the figures of each.
#include "app/headless/HeadlessRunner.h"
#include "app/core/AllComponents.h"
#include "app/core/GameSession.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/customers/NPCController.h"
#include "game/service/Chair.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kLongestInOneState = 15 * kMinute;

double SoakHours() {
  const char* text = std::getenv("RESTAURANT_SOAK_HOURS");
  if (!text || !*text) return 1.0;
  const double hours = std::atof(text);
  return hours > 0.0 ? hours : 1.0;
}

// The process's resident memory, in MB.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What a customer is doing, in words; the pool's idle customers are doing nothing.
std::string StateOf(const game::NPCController& c) {
  if (!c.Owner().IsActiveInScene()) return {};
  if (c.IsSitting()) return "sitting at " + (c.CurrentChair() ? c.CurrentChair()->Owner().Path() : std::string("?"));
  if (c.IsReadyToSit()) return c.CurrentChair() ? "walking to " + c.CurrentChair()->Owner().Path() : "waiting for a chair";
  if (c.IsInQueue()) return "in the queue at slot " + std::to_string(c.CurrentWaypointIndex());
  return "walking to the exit point";
}

// One stretch of play (a game hour, or ten minutes in the short form).
struct Stretch {
  double end = 0.0;  // game seconds
  int served = 0;    // customers whose order was handed over in full
  size_t objects = 0;
  double megabytes = 0.0;
};

class Soak {
public:
  explicit Soak(eng::Scene& scene) : scene_(scene) {}

  void AfterFrame() {
    const double now = scene_.time.time;
    if (customers_.empty() || scene_.time.frameCount % 600 == 0) FindCustomers(now);
    for (Customer& c : customers_) {
      if (!c.controller) continue;
      std::string state = StateOf(*c.controller);
      if (c.controller->IsReadyToSit() && !c.readyToSit) ++served_;
      c.readyToSit = c.controller->IsReadyToSit();
      if (state != c.state) {
        c.state = std::move(state);
        c.since = now;
      } else if (!c.state.empty() && now - c.since > kLongestInOneState && !c.reported) {
        c.reported = true;
        stuck.push_back(fmt::format("customer {} ({}) {} since {}", &c - customers_.data() + 1, c.controller->Owner().Path(),
                                    c.state, app::GameSession::Clock(c.since)));
      }
      if (!c.state.empty()) longestInOneState = std::max(longestInOneState, now - c.since);
    }
  }

  void EndStretch() {
    stretches.push_back({scene_.time.time, served_, scene_.ObjectCount(), ResidentMegabytes()});
    served_ = 0;
  }

  std::vector<Stretch> stretches;
  std::vector<std::string> stuck;
  double longestInOneState = 0.0;

private:
  struct Customer {
    eng::Ref<game::NPCController> controller;
    std::string state;
    double since = 0.0;
    bool readyToSit = false;
    bool reported = false;
  };

  void FindCustomers(double now) {
    for (game::NPCController* c : app::AllComponents<game::NPCController>(scene_)) {
      const bool known = std::any_of(customers_.begin(), customers_.end(),
                                     [&](const Customer& k) { return k.controller.Get() == c; });
      if (!known) customers_.push_back({eng::Ref<game::NPCController>(c), StateOf(*c), now, c->IsReadyToSit(), false});
    }
  }

  eng::Scene& scene_;
  std::vector<Customer> customers_;
  int served_ = 0;
};

struct Played {
  app::RunSummary summary;
  std::vector<Stretch> stretches;
  std::vector<std::string> stuck;
  double longestInOneState = 0.0;
  std::vector<eng::LogLine> problems;  // warnings and errors, the level's teardown included
};

Played Play(double hours, double stretchSeconds) {
  Played out;
  const bool infoWasOn = eng::Log::Enabled(eng::LogLevel::Info);
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  const eng::Log::Sink previousSink = eng::Log::SetSink([&](eng::LogLevel level, std::string_view text) {
    out.problems.push_back({level, std::string(text)});
  });
  {
    TempFolder folder;
    app::GameSession session;
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 20261224;
    std::string error;
    EXPECT_TRUE(session.Open(options, error)) << error;
    if (error.empty()) {
      Soak soak(session.Scene());
      const auto stretchFrames = static_cast<uint64_t>(stretchSeconds * 60.0);
      app::HeadlessOptions run;
      run.seconds = hours * kHour;
      run.autoplay = true;
      run.afterFrame = [&](uint64_t frame) {
        soak.AfterFrame();
        if (frame % stretchFrames == 0) soak.EndStretch();
      };
      out.summary = app::HeadlessRunner::Run(session, run);
      out.stretches = soak.stretches;
      out.stuck = soak.stuck;
      out.longestInOneState = soak.longestInOneState;
    }
  }
  eng::Log::SetSink(previousSink);
  eng::Log::SetMinimumLevel(infoWasOn ? eng::LogLevel::Info : eng::LogLevel::Warning);
  return out;
}

TEST(Soak, CustomersKeepCirculatingNobodyIsStuckAndNothingGrows) {
  const double hours = SoakHours();
  const Played played = Play(hours, hours >= 2.0 ? kHour : 10 * kMinute);

  std::printf("soak: %.1f game hours, %d served, %zu purchases, wallet %d, longest in one state %s\n", hours,
              played.summary.served, played.summary.purchases.size(), played.summary.wallet,
              app::GameSession::Clock(played.longestInOneState).c_str());
  for (const Stretch& s : played.stretches)
    std::printf("  to %8s: served %4d, objects %6zu, memory %7.1f MB\n", app::GameSession::Clock(s.end).c_str(),
                s.served, s.objects, s.megabytes);

  ASSERT_GE(played.stretches.size(), 3u);
  for (const Stretch& s : played.stretches)
    EXPECT_GT(s.served, 0) << "nobody was served in the stretch up to " << app::GameSession::Clock(s.end);
  for (const std::string& customer : played.stuck) ADD_FAILURE() << "stuck for 15 game minutes: " << customer;

  // After the first stretch (purchases, pools filled), the scene holds no more objects than
  // it did then, give or take what is in flight, and memory does not climb.
  const Stretch& settled = played.stretches[1];
  size_t mostObjects = 0;
  for (size_t i = 1; i < played.stretches.size(); ++i) mostObjects = std::max(mostObjects, played.stretches[i].objects);
  EXPECT_LE(mostObjects, settled.objects + settled.objects / 20 + 50) << "objects pile up";
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory back for a while, so the resident size climbs by
  // design there; the normal build checks memory (and the sanitizer itself checks for leaks).
#else
  EXPECT_LE(played.stretches.back().megabytes, settled.megabytes * 1.1 + 16.0) << "memory climbs";
#endif

  int warnings = 0;
  for (const eng::LogLine& line : played.problems) {
    if (line.level == eng::LogLevel::Error) ADD_FAILURE() << "error logged: " << line.text;
    if (line.level == eng::LogLevel::Warning) ++warnings;
  }
  std::printf("soak: %d warnings logged\n", warnings);
}

}  // namespace
