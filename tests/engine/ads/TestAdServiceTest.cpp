/*
 * Drives a simulated ad service with hand-fed time and checks which callbacks come out, in what
 * order and on which update. A call such as Load or Show changes the service's state or queues an
 * answer, and Update moves its clock on and delivers the answers that have come due. The tests
 * therefore call, check that nothing has arrived yet, update, and compare the recorded lines. The
 * fixture shares one service and one recorder between its helpers, and a load can succeed only
 * after Initialize. Tests that need other settings build a service of their own.
 */
#include "engine/ads/TestAdService.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using eng::AdCompletion;
using eng::AdError;
using eng::BannerPosition;
using eng::TestAdService;
using eng::TestAdSettings;

// Writes every callback it gets as one line, e.g. "loaded Unit" or "show failed Unit NotReady".
class Recorder : public eng::AdInitListener, public eng::AdLoadListener, public eng::AdShowListener {
public:
  // Holds the lines of the three listener interfaces in order of arrival, so one comparison checks
  // both what was called and when.
  std::vector<std::string> events;

  void OnInitializationComplete() override { events.push_back("init complete"); }
  // Keeps the message, unlike the load and show failures below, whose lines end with the error's
  // name.
  void OnInitializationFailed(AdError e, const std::string& m) override {
    events.push_back(std::string("init failed ") + eng::AdErrorName(e) + " " + m);
  }
  void OnAdLoaded(const std::string& u) override { events.push_back("loaded " + u); }
  void OnAdLoadFailed(const std::string& u, AdError e, const std::string&) override {
    events.push_back("load failed " + u + " " + eng::AdErrorName(e));
  }
  void OnAdShowFailed(const std::string& u, AdError e, const std::string&) override {
    events.push_back("show failed " + u + " " + eng::AdErrorName(e));
  }
  void OnAdShowStarted(const std::string& u) override { events.push_back("started " + u); }
  void OnAdClicked(const std::string& u) override { events.push_back("clicked " + u); }
  void OnAdShowComplete(const std::string& u, AdCompletion s) override {
    events.push_back("complete " + u + " " + eng::AdCompletionName(s));
  }
};

// A listener that is a component of a scene object.
class ListeningBehaviour : public eng::Behaviour, public eng::AdLoadListener {
public:
  // Counts instead of recording, because its test asks only how many callbacks got through.
  int loaded = 0;
  void OnAdLoaded(const std::string&) override { ++loaded; }
  void OnAdLoadFailed(const std::string&, AdError, const std::string&) override {}
};

class TestAdServiceTest : public ::testing::Test {
protected:
  // The times are multiples of a quarter second, so the steps in Run add up to them exactly: two
  // for 0.5, four for 1.0, twenty for 5.0.
  static TestAdSettings Settings() {
    TestAdSettings s;
    s.initSeconds = 0.5f;
    s.loadSeconds = 1.0f;
    s.showSeconds = 5.0f;
    return s;
  }

  // Runs `seconds` of service time in quarter-second steps (exact in binary).
  void Run(float seconds) {
    // Run(0.75f) makes three updates. A span that is not a multiple of 0.25 is rounded up to the
    // next whole step.
    for (float t = 0.0f; t < seconds; t += 0.25f) ads.Update(0.25f);
  }
  // Waits out initSeconds and empties the record, so that a test's expected lines start with its
  // own calls.
  void Initialize() {
    ads.Initialize("1234567", true, &rec);
    Run(0.5f);
    rec.events.clear();
  }
  // Waits out loadSeconds but leaves the "loaded" line in the record; a test that compares the
  // whole record has to clear it first.
  void LoadAndWait(const std::string& unit) {
    ads.Load(unit, &rec);
    Run(1.0f);
  }

  // Google Test builds a new fixture for each test, so no loaded unit or scripted failure carries
  // over.
  TestAdService ads{Settings()};
  Recorder rec;
};

TEST_F(TestAdServiceTest, InitialisationCompletesOnALaterUpdateNeverInsideTheCall) {
  ads.Initialize("1234567", true, &rec);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(ads.IsInitialized());
  // Half of the 0.5 seconds has passed, so nothing is due; the second quarter reaches it exactly.
  ads.Update(0.25f);
  EXPECT_TRUE(rec.events.empty());
  ads.Update(0.25f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"init complete"});
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(ads.GameId(), "1234567");
  EXPECT_TRUE(ads.TestMode());
  EXPECT_EQ(ads.Calls(), std::vector<std::string>{"Initialize 1234567"});
}

// A failed initialisation is reported like a successful one, on an update after the call, and
// leaves the service uninitialised.
TEST_F(TestAdServiceTest, InitialisationFailures) {
  struct Case {
    const char* name;
    std::string gameId;
    bool supported;
    bool scripted;
    std::string expected;
  };
  // The first two rows expect the service's own messages and the third the scripted one, so
  // rewording a message in the service means changing it here too.
  const Case cases[] = {
      {"empty game id", "", true, false, "init failed InvalidArgument the game id is empty"},
      {"unsupported platform", "1234567", false, false, "init failed NotSupported ads are not supported on this platform"},
      {"scripted failure", "1234567", true, true, "init failed Internal server said no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdSettings s = Settings();
    s.supported = c.supported;
    TestAdService service(s);
    Recorder r;
    // Has to come before Initialize, as it applies to the next call.
    if (c.scripted) service.FailNextInitialization(AdError::Internal, "server said no");
    service.Initialize(c.gameId, false, &r);
    EXPECT_TRUE(r.events.empty());
    service.Update(0.5f);
    EXPECT_EQ(r.events, std::vector<std::string>{c.expected});
    EXPECT_FALSE(service.IsInitialized());
  }
}

TEST_F(TestAdServiceTest, LoadTakesTheSetTimeAndNeedsInitialisation) {
  ads.Load("Rewarded_Android", &rec);
  // A refused load has no waiting time, so zero seconds will do, but its answer still needs an
  // update to be delivered.
  ads.Update(0.0f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"load failed Rewarded_Android NotInitialized"});
  rec.events.clear();

  Initialize();
  ads.Load("Rewarded_Android", &rec);
  // Three of the four quarters: the ad must be neither reported nor marked as loaded yet.
  Run(0.75f);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(ads.IsLoaded("Rewarded_Android"));
  ads.Update(0.25f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"loaded Rewarded_Android"});
  EXPECT_TRUE(ads.IsLoaded("Rewarded_Android"));

  rec.events.clear();
  ads.Load("", &rec);
  ads.Update(0.0f);
  // The two spaces are right: the empty ad unit sits between them.
  EXPECT_EQ(rec.events, std::vector<std::string>{"load failed  InvalidArgument"});
}

TEST_F(TestAdServiceTest, HeadlessShowStartsThenCompletesAfterTheSetTime) {
  Initialize();
  LoadAndWait("Rewarded_Android");
  rec.events.clear();

  ads.Show("Rewarded_Android", &rec);
  // The service counts as showing from inside the call, while the "started" callback waits for the
  // next update.
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_EQ(ads.ShowingAdUnit(), "Rewarded_Android");
  EXPECT_TRUE(rec.events.empty());
  ads.Update(0.25f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"started Rewarded_Android"});
  // Together with the update above this makes 4.75 of the 5 seconds, so the ad is still up; the
  // next quarter ends it.
  Run(4.5f);
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_EQ(rec.events.size(), 1u);
  ads.Update(0.25f);
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_EQ(rec.events.back(), "complete Rewarded_Android Completed");

  // A loaded ad is shown once.
  EXPECT_FALSE(ads.IsLoaded("Rewarded_Android"));
  ads.Show("Rewarded_Android", &rec);
  ads.Update(0.0f);
  EXPECT_EQ(rec.events.back(), "show failed Rewarded_Android NotReady");
}

TEST_F(TestAdServiceTest, InAWindowTheViewerEndsTheAd) {
  struct Case {
    const char* name;
    // A pointer to the member function lets one loop press either button.
    void (TestAdService::*button)();
    const char* expected;
  };
  const Case cases[] = {
      {"close", &TestAdService::Close, "complete U Completed"},
      {"skip", &TestAdService::Skip, "complete U Skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdSettings s = Settings();
    s.endsByItself = false;
    TestAdService service(s);
    Recorder r;
    service.Initialize("1", true, &r);
    service.Update(0.5f);
    service.Load("U", &r);
    service.Update(1.0f);
    service.Show("U", &r);
    // Twenty times showSeconds: with endsByItself off, time alone must not end the ad.
    for (int i = 0; i < 100; ++i) service.Update(1.0f);
    EXPECT_TRUE(service.IsShowing());
    service.ClickAd();
    (service.*c.button)();
    EXPECT_FALSE(service.IsShowing());
    // The ad is already gone, but the click and the ending are still queued, so the last line is
    // the one delivered during the loop.
    EXPECT_EQ(r.events.back(), "started U");
    service.Update(0.0f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"init complete", "loaded U", "started U", "clicked U", c.expected}));
  }
}

TEST_F(TestAdServiceTest, ShowFailures) {
  Initialize();
  ads.Show("Interstitial_Android", &rec);
  ads.Update(0.0f);
  EXPECT_EQ(rec.events.back(), "show failed Interstitial_Android NotReady");

  LoadAndWait("A");
  LoadAndWait("B");
  ads.FailNextShow(AdError::Internal, "player broke");
  ads.Show("A", &rec);
  ads.Update(0.0f);
  EXPECT_EQ(rec.events.back(), "show failed A Internal");
  EXPECT_FALSE(ads.IsShowing());

  // The scripted failure did not use up A's load, so A can be shown now without loading it again,
  // and B is refused while A is up.
  ads.Show("A", &rec);
  ads.Show("B", &rec);
  ads.Update(0.0f);
  EXPECT_EQ(rec.events.back(), "show failed B AlreadyShowing");
  EXPECT_EQ(ads.ShowingAdUnit(), "A");
  // A refused show does not use up the load either.
  EXPECT_TRUE(ads.IsLoaded("B"));
}

TEST_F(TestAdServiceTest, ScriptedLoadFailureHitsOnlyTheNextLoad) {
  Initialize();
  ads.FailNextLoad(AdError::NoFill, "no fill");
  ads.Load("A", &rec);
  // The same unit is asked for twice and each call gets its own answer: the first takes the
  // scripted failure, the second succeeds.
  ads.Load("A", &rec);
  Run(1.0f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"load failed A NoFill", "loaded A"}));
}

// A listener that asks again from inside its callback.
class Reloader : public Recorder {
public:
  // Not owned; it must be set before the first load completes.
  TestAdService* service = nullptr;
  void OnAdLoaded(const std::string& u) override {
    Recorder::OnAdLoaded(u);
    service->Load(u, this);
  }
};

TEST_F(TestAdServiceTest, CallsMadeInsideACallbackAnswerOnALaterUpdate) {
  TestAdSettings s = Settings();
  // With no load time, the load made inside the callback is due at once. If Update also answered
  // calls made while it runs, it would never return.
  s.loadSeconds = 0.0f;
  TestAdService service(s);
  Reloader r;
  r.service = &service;
  service.Initialize("1", true, &r);
  service.Update(0.5f);
  service.Load("A", &r);
  service.Update(0.0f);
  EXPECT_EQ(r.events, (std::vector<std::string>{"init complete", "loaded A"}));
  service.Update(0.0f);
  // One "init complete" and two "loaded A" lines; the load made in the second callback is the one
  // still pending below.
  EXPECT_EQ(r.events.size(), 3u);
  EXPECT_EQ(service.PendingCount(), 1u);
}

TEST_F(TestAdServiceTest, NoCallbackReachesADestroyedComponentOrAGoneScene) {
  auto service = std::make_shared<TestAdService>(Settings());
  // The listener may be null: the service still becomes initialised, as the loads below need.
  service->Initialize("1", true, nullptr);
  service->Update(0.5f);
  {
    eng::Scene scene;
    auto& kept = scene.CreateObject("Kept").AddComponent<ListeningBehaviour>();
    auto& gone = scene.CreateObject("Gone").AddComponent<ListeningBehaviour>();
    scene.Step(0.25f);
    service->Load("A", &kept);
    service->Load("A", &gone);
    // Destroyed while its load is pending. From here on the reference must not be read, so the
    // checks look at the other component.
    scene.DestroyNow(gone.Owner());
    service->Update(1.0f);
    EXPECT_EQ(kept.loaded, 1);

    service->Load("A", &kept);
  }
  // The scene and its components are gone: the pending callback is dropped.
  service->Update(1.0f);
  // Only the callback is dropped. The load itself finishes, so the unit counts as loaded and
  // nothing is left waiting.
  EXPECT_EQ(service->PendingCount(), 0u);
  EXPECT_TRUE(service->IsLoaded("A"));
}

TEST_F(TestAdServiceTest, BannerLoadsShowsHidesAndStaysLoaded) {
  Initialize();
  std::vector<std::string> events;
  eng::BannerLoadCallbacks load;
  // The callbacks hold the local list by reference, so the updates that run them must come while
  // it is in scope.
  load.loaded = [&] { events.push_back("loaded"); };
  load.error = [&](const std::string& m) { events.push_back("error " + m); };
  eng::BannerShowCallbacks show;
  show.shown = [&] { events.push_back("shown"); };
  show.hidden = [&] { events.push_back("hidden"); };
  show.clicked = [&] { events.push_back("clicked"); };

  ads.SetBannerPosition(BannerPosition::TopRight);
  EXPECT_EQ(ads.GetBannerPosition(), BannerPosition::TopRight);

  ads.ShowBanner("Banner_Android", show);  // nothing loaded yet: nothing to show
  ads.Update(0.0f);
  EXPECT_FALSE(ads.IsBannerVisible());
  EXPECT_TRUE(events.empty());

  ads.LoadBanner("Banner_Android", load);
  // Banners take loadSeconds as well: half of it is not enough.
  ads.Update(0.5f);
  EXPECT_FALSE(ads.IsBannerLoaded());
  ads.Update(0.5f);
  EXPECT_TRUE(ads.IsBannerLoaded());

  ads.ShowBanner("Banner_Android", show);
  EXPECT_TRUE(ads.IsBannerVisible());
  ads.ClickBanner();
  // Hiding does not unload, so the next ShowBanner works without a second LoadBanner.
  ads.HideBanner();
  EXPECT_FALSE(ads.IsBannerVisible());
  EXPECT_TRUE(ads.IsBannerLoaded());
  ads.ShowBanner("Banner_Android", show);
  // One update delivers the queued show, click, hide and show callbacks in the order of the calls.
  ads.Update(0.0f);
  EXPECT_TRUE(ads.IsBannerVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "shown", "clicked", "hidden", "shown"}));
  EXPECT_EQ(ads.CountCalls("LoadBanner Banner_Android"), 1);
  // Three, because the early call with nothing loaded is logged too.
  EXPECT_EQ(ads.CountCalls("ShowBanner Banner_Android"), 3);
  EXPECT_EQ(ads.CountCalls("SetBannerPosition TopRight"), 1);
}

TEST_F(TestAdServiceTest, BannerLoadErrors) {
  std::vector<std::string> errors;
  eng::BannerLoadCallbacks load;
  load.error = [&](const std::string& m) { errors.push_back(m); };
  ads.LoadBanner("Banner_Android", load);
  // The load made before initialisation is refused without a wait; the scripted failure further
  // down takes the full load time.
  ads.Update(0.0f);
  Initialize();
  ads.FailNextBannerLoad("no banner today");
  ads.LoadBanner("Banner_Android", load);
  Run(1.0f);
  EXPECT_EQ(errors, (std::vector<std::string>{"the ad service is not initialised", "no banner today"}));
  EXPECT_FALSE(ads.IsBannerLoaded());
}

// ReadField returns an empty string on success and a message on failure. A failed read leaves the
// target alone, so the position is still Center after both bad inputs.
TEST(BannerPositionField, ReadsNamesAndRejectsOthers) {
  // ReadField asks for a resolver, but a banner position refers to no object, so this one finds
  // nothing.
  struct NoRefs : eng::RefResolver {
    eng::GameObject* ResolveObject(std::string_view) override { return nullptr; }
    eng::Component* ResolveComponent(std::string_view, const std::type_info&, bool (*)(eng::Component*),
                                     std::string& error) override {
      error = "none";
      return nullptr;
    }
  } refs;
  BannerPosition p = BannerPosition::BottomCenter;
  EXPECT_EQ(eng::ReadField(eng::Json("TopLeft"), p, refs), "");
  EXPECT_EQ(p, BannerPosition::TopLeft);
  EXPECT_EQ(eng::ReadField(eng::Json("Center"), p, refs), "");
  EXPECT_EQ(p, BannerPosition::Center);
  EXPECT_EQ(eng::ReadField(eng::Json("Middle"), p, refs),
            "unknown banner position 'Middle' (one of TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, "
            "BottomRight, Center)");
  // Searching backwards from position 0 can match only at the start, so 0 means that the message
  // begins with this text.
  EXPECT_EQ(eng::ReadField(eng::Json(3), p, refs).rfind("expected a banner position name", 0), 0u);
  EXPECT_EQ(p, BannerPosition::Center);
}

}  // namespace
