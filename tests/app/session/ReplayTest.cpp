// Recording a session and playing it again: a bot session with the frame times, pauses,
// taps and ad of a person's play replays to the same state hashes and the same summary;
// a recording of another build or another level is refused; a changed hash is found at
// its frame.
#include "app/bot/AutoplayBot.h"
#include "app/bot/GameTally.h"
#include "app/headless/HeadlessRunner.h"
#include "app/core/GameSession.h"
#include "app/session/CheckMode.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplayer.h"
#include "app/session/StateHash.h"
#include "engine/core/Random.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Button.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"
#include "game/player/CameraMovement.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/GrillPayPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

struct Played {
  app::Recording recording;
  app::RunSummary summary;
  bool adWatched = false;
};

// The bot plays the restaurant with a person's frame times: 2 to 40 ms, now and then a
// hitch of 100 ms (the longest frame the window counts) or a frame of no time; the app
// goes to the background and back, the screen is tapped, and the rewarded ad is watched
// once it is offered (closed by its viewer button, as in the window). `each` sees the scene
// after every frame.
Played PlayLikeAPerson(const std::filesystem::path& data, uint64_t seed, int frames, bool developer = false,
                       const std::function<void(eng::Scene&)>& each = {}) {
  app::SessionOptions options;
  options.developer = developer;
  options.dataDir = data;
  options.fresh = true;
  options.seed = seed;
  options.adsEndByThemselves = false;
  app::GameSession session;
  std::string error;
  EXPECT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  app::SessionRecorder recorder(session);
  app::GameTally tally(scene);
  app::AutoplayBot bot(scene);
  std::mt19937 rng(static_cast<uint32_t>(seed));
  std::uniform_real_distribution<float> frameTime(0.002f, 0.040f);
  std::uniform_int_distribution<int> percent(0, 99);
  bool adWatched = false;
  for (int frame = 0; frame < frames; ++frame) {
    const int roll = percent(rng);
    const float dt = roll < 3 ? 0.0f : roll < 5 ? 0.1f : frameTime(rng);
    if (frame % 1500 == 700) {
      recorder.Paused(true);
      scene.Pause(true);
      recorder.Paused(false);
      scene.Pause(false);
    }
    if (frame % 400 == 100) scene.GetInput().Press(1, {640.0f + static_cast<float>(frame % 7), 360.0f});
    if (frame % 400 == 103) scene.GetInput().Release(1);
    if (!adWatched)
      if (eng::GameObject* offer = scene.FindPath("HUD/AdOffer"); offer && offer->IsActiveInScene()) {
        auto* button = offer->GetComponent<eng::Button>();
        recorder.ButtonClicked(*button);
        button->Click();
        adWatched = true;
      }
    if (session.Ads().IsShowing() && session.Ads().ShowingSeconds() > 3.0f) {
      recorder.AdViewer(app::RecordedEvent::Kind::AdClose);
      session.Ads().Close();
    }
    bot.Update();
    app::SessionRecorder::Step(scene, dt, &recorder);
    tally.Observe();
    if (each) each(scene);
  }
  recorder.Close();
  scene.Quit();
  return {recorder.Snapshot(), tally.Summary(), adWatched};
}

// Where a recording keeps state hashes: the index of the frame, and the frames stepped by then.
struct HashedFrame {
  size_t index;
  uint64_t step;
};
std::vector<HashedFrame> HashedFrames(const app::Recording& r) {
  std::vector<HashedFrame> out;
  uint64_t step = 0;
  const std::vector<app::RecordedFrame> frames = r.Frames();
  for (size_t i = 0; i < frames.size(); ++i) {
    step += frames[i].steps;
    if (frames[i].stateHash) out.push_back({i, step});
  }
  return out;
}

app::Recording WithHashChanged(const app::Recording& r, size_t index) {
  app::Recording out;
  out.header = r.header;
  std::vector<app::RecordedFrame> frames = r.Frames();
  *frames.at(index).stateHash ^= 1;
  for (const app::RecordedFrame& f : frames) out.Append(f);
  return out;
}

class ReplayTest : public ::testing::Test {
protected:
  TempFolder folder;
};

TEST_F(ReplayTest, APersonsSessionReplaysToTheSameHashesAndSummary) {
  const Played live = PlayLikeAPerson(folder.Path() / "live", 11, 14000);
  const std::vector<app::RecordedFrame> frames = live.recording.Frames();
  ASSERT_EQ(frames.size(), 14001u) << "every step and the closing record";
  EXPECT_GT(live.summary.served, 0) << "the bot got customers served";
  EXPECT_TRUE(live.adWatched) << "the ad was never offered";
  const auto has = [&](auto&& test) { return std::any_of(frames.begin(), frames.end(), test); };
  EXPECT_TRUE(has([](const app::RecordedFrame& f) { return f.steps && f.dt == 0.0f; }));
  EXPECT_TRUE(has([](const app::RecordedFrame& f) { return !f.touches.empty(); }));
  EXPECT_TRUE(has([](const app::RecordedFrame& f) {
    return std::any_of(f.adResults.begin(), f.adResults.end(), [](const std::string& r) {
      return r.rfind("OnAdShowComplete Rewarded", 0) == 0 && r.find(" Completed") != std::string::npos;
    });
  })) << "the recording keeps the ad service's callbacks";
  EXPECT_LT(live.recording.FrameBytes() / frames.size(), 20u) << "a few bytes a frame";

  // Through the file, as a person hands it over.
  std::string error;
  ASSERT_TRUE(live.recording.WriteFile(folder.Path() / "session.replay", error)) << error;
  app::Recording read;
  ASSERT_TRUE(app::Recording::ReadFile(folder.Path() / "session.replay", read, error)) << error;
  app::SessionReplayer replayer;
  ASSERT_TRUE(replayer.Open(std::move(read), {}, error)) << error;
  const app::RunSummary replayed = app::HeadlessRunner::Replay(replayer, {});
  EXPECT_FALSE(replayer.Differs()) << replayer.Difference();
  EXPECT_TRUE(replayer.Finished());
  EXPECT_EQ(replayer.FramesPlayed(), 14000u);
  EXPECT_EQ(replayer.HashesCompared(), HashedFrames(live.recording).size());
  EXPECT_GT(replayer.HashesCompared(), 50u);
  EXPECT_EQ(app::HeadlessRunner::SummaryJson(replayed), app::HeadlessRunner::SummaryJson(live.summary));
}

// The developer switch shows the settings panel's tools, which is part of how the scene
// stands: the replay of such a session shows them too.
TEST_F(ReplayTest, ADevelopersSessionReplaysAsItWasPlayed) {
  const Played live = PlayLikeAPerson(folder.Path() / "live", 5, 900, true);
  EXPECT_TRUE(live.recording.header.developer);
  app::SessionReplayer replayer;
  std::string error;
  ASSERT_TRUE(replayer.Open(app::Recording(live.recording), {}, error)) << error;
  app::HeadlessRunner::Replay(replayer, {});
  EXPECT_FALSE(replayer.Differs()) << replayer.Difference();
  EXPECT_TRUE(replayer.Finished());
  EXPECT_GT(replayer.HashesCompared(), 2u);
}

// The camera's showcase of a purchase moves the picture alone: a session played with it and
// without it has the same state hash at every frame and the same summary. The bot's push of
// the stick ends a showcase at once, so the shown session also shows the grill again and
// again, some of those while the bot stands at a station.
TEST_F(ReplayTest, ThePurchaseShowcaseChangesNothingTheGameDoes) {
  int frame = 0, shownFrames = 0;
  float popped = 1.0f;
  std::vector<uint64_t> shownHashes, plainHashes;
  const Played shown = PlayLikeAPerson(folder.Path() / "shown", 11, 14000, false, [&](eng::Scene& scene) {
    shownHashes.push_back(app::StateHash::Of(scene));
    game::CameraMovement* follow = scene.FindFirst<game::CameraMovement>();
    if (++frame % 300 == 0) follow->ShowPurchase(*scene.FindPath("GrillStation/Grill"), true);
    if (eng::Camera::Main(scene)->shownShift != eng::Vec3(0.0f)) ++shownFrames;
    popped = std::max(popped, follow->PopScale());
  });
  const Played plain = PlayLikeAPerson(folder.Path() / "plain", 11, 14000, false, [&](eng::Scene& scene) {
    plainHashes.push_back(app::StateHash::Of(scene));
    scene.FindFirst<game::CameraMovement>()->_showSeconds = 0.0f;
  });
  EXPECT_GT(shownFrames, 200) << "showcases were seen";
  EXPECT_GT(popped, 1.1f) << "the grill popped";
  ASSERT_EQ(shownHashes.size(), plainHashes.size());
  for (size_t i = 0; i < shownHashes.size(); ++i) ASSERT_EQ(shownHashes[i], plainHashes[i]) << "frame " << i;
  EXPECT_EQ(app::HeadlessRunner::SummaryJson(shown.summary), app::HeadlessRunner::SummaryJson(plain.summary));
}

TEST_F(ReplayTest, AChangedHashIsFoundAtItsFrame) {
  const Played live = PlayLikeAPerson(folder.Path() / "live", 3, 2500);
  const std::vector<HashedFrame> hashed = HashedFrames(live.recording);
  ASSERT_GE(hashed.size(), 4u);
  EXPECT_EQ(hashed.back().index, live.recording.FrameCount() - 1) << "the closing record holds the end state";
  for (const HashedFrame& changed : {hashed[2], hashed.back()}) {
    app::SessionReplayer replayer;
    std::string error;
    ASSERT_TRUE(replayer.Open(WithHashChanged(live.recording, changed.index), {}, error)) << error;
    app::HeadlessRunner::Replay(replayer, {});
    ASSERT_TRUE(replayer.Differs());
    EXPECT_EQ(replayer.FramesPlayed(), changed.step) << "it stops at the first frame that differs";
    EXPECT_EQ(replayer.Difference().rfind(fmt::format("at frame {} (game time ", changed.step), 0), 0u)
        << replayer.Difference();
    EXPECT_NE(replayer.Difference().find("state hash"), std::string::npos) << replayer.Difference();
  }
}

TEST_F(ReplayTest, ARecordingOfAnotherBuildOrLevelIsRefused) {
  const Played live = PlayLikeAPerson(folder.Path() / "live", 5, 200);
  {
    app::Recording other = live.recording;
    other.header.build = "0123456789ab\x1b]0;owned\a";  // a terminal escape: printed as text
    app::SessionReplayer replayer;
    std::string error;
    EXPECT_FALSE(replayer.Open(other, {}, error));
    EXPECT_EQ(error.rfind(R"(it was recorded by build "0123456789ab\x1b]0;owned\x07", and this is build )", 0), 0u)
        << error;
  }
  {
    std::ifstream in(app::GameSession::DefaultScenePath(), std::ios::binary);
    folder.Put("level.json", std::string(std::istreambuf_iterator<char>(in), {}) + "\n");
    app::Recording other = live.recording;
    other.header.levelName = "\x1b[2Jlevel.json";
    app::SessionReplayer replayer;
    std::string error;
    EXPECT_FALSE(replayer.Open(other, folder.Path() / "level.json", error));
    EXPECT_NE(error.find(R"(it was recorded on another level ("\x1b[2Jlevel.json", hash )"), std::string::npos) << error;
    EXPECT_NE(error.find("give the recorded level with --scene"), std::string::npos) << error;
  }
}

// A replay that matches has the same game: what is saved (a pay point's progress, a
// machine's capacity, the wallet) and the numbers still to be drawn count, not only where
// things stand.
TEST_F(ReplayTest, TheStateHashCoversWhatTheGameSavesAndTheRandomNumbers) {
  app::SessionOptions options;
  options.dataDir = folder.Path() / "data";
  options.fresh = true;
  app::GameSession session;
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  app::SessionRecorder::Step(scene, app::HeadlessRunner::kFrameSeconds, nullptr);  // the save is loaded
  auto* point = scene.FindFirst<game::GrillPayPoint>();
  game::BurgerMaker* machine = scene.FindFirst<game::SaveManager>()->sodaMachine.Get();  // not bought yet
  auto* wallet = scene.FindFirst<game::MoneyManager>();
  ASSERT_TRUE(point && machine && wallet);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a pay point's progress", [&] { point->RestoreAmountToDeduct(point->AmountToDeduct() - 1); }},
      {"a machine's capacity", [&] { ++machine->maxBurgers; }},
      {"the wallet", [&] { ++wallet->playerMoney; }},
      {"the random generator", [] { eng::Random::Next(); }},
  };
  uint64_t before = app::StateHash::Of(scene);
  for (const auto& c : changes) {
    c.change();
    const uint64_t after = app::StateHash::Of(scene);
    EXPECT_NE(after, before) << c.what;
    before = after;
  }
  EXPECT_EQ(app::StateHash::Of(scene), before) << "the hash itself changes nothing";
}

// What F9, the settings button and the check mode call mid-session: the session so far, to
// a file named by the date and time in the data folder, and a line saying where. It
// replays from the session's start to the state the scene is in now, taps since the last
// step included.
TEST_F(ReplayTest, TheSessionSoFarIsSavedToTheDataFolderAndReplays) {
  std::string error;
  std::optional<std::filesystem::path> saved;
  {
    app::SessionOptions options;
    options.dataDir = folder.Path() / "data";
    options.fresh = true;
    options.seed = 4;
    app::GameSession session;
    ASSERT_TRUE(session.Open(options, error)) << error;
    app::SessionRecorder recorder(session);
    app::AutoplayBot bot(session.Scene());
    for (int frame = 0; frame < 600; ++frame) {
      bot.Update();
      app::SessionRecorder::Step(session.Scene(), app::HeadlessRunner::kFrameSeconds, &recorder);
    }
    auto* settings = session.Scene().FindPath("HUD/SettingsButton")->GetComponent<eng::Button>();
    recorder.ButtonClicked(*settings);
    settings->Click();  // opens the panel: a change since the last step
    std::ostringstream messages;
    saved = recorder.SaveNow(messages);
    ASSERT_TRUE(saved.has_value()) << messages.str();
    EXPECT_EQ(saved->parent_path(), folder.Path() / "data");
    EXPECT_EQ(saved->filename().string().rfind("recording-", 0), 0u) << *saved;
    EXPECT_EQ(saved->extension(), ".replay");
    EXPECT_EQ(messages.str(),
              fmt::format("Recording of the session so far (0:10 of game time, 600 frames) written to {}\n",
                          saved->string()));
    const std::optional<std::filesystem::path> again = recorder.SaveNow(messages);
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*again, *saved) << "a second save in the same second gets a name of its own";
    // The game goes on; the file holds what was played until it was saved.
    app::SessionRecorder::Step(session.Scene(), app::HeadlessRunner::kFrameSeconds, &recorder);
  }
  app::Recording recording;
  ASSERT_TRUE(app::Recording::ReadFile(*saved, recording, error)) << error;
  app::SessionReplayer replayer;
  ASSERT_TRUE(replayer.Open(recording, {}, error)) << error;
  app::HeadlessRunner::Replay(replayer, {});
  EXPECT_TRUE(replayer.Finished()) << replayer.Difference();
  EXPECT_EQ(replayer.FramesPlayed(), 600u);
  EXPECT_TRUE(replayer.Session().Scene().FindPath("HUD/SettingsPanel")->IsActive()) << "the tap was played too";
}

// The page hands the recording to the player instead of the data folder: the handover
// gets the window's file name and the bytes of the session so far, and says where they
// went; a handover that fails is told and leaves nothing behind.
TEST_F(ReplayTest, ASavedRecordingCanBeHandedOverInsteadOfWritten) {
  std::string error;
  app::SessionOptions options;
  options.dataDir = folder.Path() / "data";
  options.fresh = true;
  app::GameSession session;
  ASSERT_TRUE(session.Open(options, error)) << error;
  app::SessionRecorder recorder(session);
  for (int frame = 0; frame < 120; ++frame)
    app::SessionRecorder::Step(session.Scene(), app::HeadlessRunner::kFrameSeconds, &recorder);
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    std::string name, bytes;
    recorder.HandOverTo([&](const std::string& n, const std::string& b, std::string& why) -> std::optional<std::string> {
      name = n;
      bytes = b;
      if (accepted) return "the download " + n;
      why = "no room";
      return std::nullopt;
    });
    std::ostringstream messages;
    const std::optional<std::filesystem::path> saved = recorder.SaveNow(messages);
    EXPECT_EQ(name.rfind("recording-", 0), 0u) << name;
    EXPECT_EQ(std::filesystem::path(name).extension(), ".replay");
    if (accepted) {
      ASSERT_TRUE(saved.has_value()) << messages.str();
      EXPECT_EQ(messages.str(), fmt::format("Recording of the session so far (0:02 of game time, 120 frames) written to "
                                            "the download {}\n", name));
      app::Recording recording;
      ASSERT_TRUE(app::Recording::Decode(bytes, recording, error)) << error;
      EXPECT_EQ(recording.FrameCount(), 121u);  // the frames and the record of the moment it was saved
    } else {
      EXPECT_FALSE(saved.has_value());
      EXPECT_EQ(messages.str(), "Recording not saved: no room\n");
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "data"))
    EXPECT_NE(entry.path().extension(), ".replay") << "written to the data folder too: " << entry.path();
}

// The check mode finds its faults inside a frame; the recording it saves waits for that
// frame's end, so it replays to the state the game was in, and a replay of a checked
// session checks too and finds the same fault. (Fixed steps are stopped by hand here, in
// the game and at the same frame in the replay.)
TEST_F(ReplayTest, TheCheckModesRecordingHoldsTheFrameOfTheFault) {
  std::string error;
  std::ostringstream messages;
  uint64_t faultFrame = 0;
  {
    app::SessionOptions options;
    options.dataDir = folder.Path() / "data";
    options.fresh = true;
    options.seed = 6;
    app::GameSession session;
    ASSERT_TRUE(session.Open(options, error)) << error;
    eng::Scene& scene = session.Scene();
    app::SessionRecorder recorder(session, true);
    app::CheckMode check(scene, [&](const std::string&) {
      faultFrame = scene.time.frameCount;
      recorder.SaveSoon(messages);
      EXPECT_EQ(messages.str(), "") << "not while the frame is being played";
    });
    for (int frame = 1; frame <= 30; ++frame) {
      scene.time.fixedDeltaTime = frame > 10 && frame <= 20 ? 0.0f : 0.02f;
      app::SessionRecorder::Step(scene, app::HeadlessRunner::kFrameSeconds, &recorder);
    }
    ASSERT_EQ(check.FaultCount(), 1u);
  }
  ASSERT_GT(faultFrame, 10u);
  const std::string text = messages.str();
  const std::string marker = " written to ";
  ASSERT_NE(text.find(marker), std::string::npos) << text;
  const std::filesystem::path saved = text.substr(text.find(marker) + marker.size(), text.find('\n') - text.find(marker) - marker.size());
  app::Recording recording;
  ASSERT_TRUE(app::Recording::ReadFile(saved, recording, error)) << error;
  EXPECT_TRUE(recording.header.checked);
  EXPECT_EQ(recording.FrameCount(), faultFrame + 1) << "every frame up to the fault's, and the closing record";

  app::SessionReplayer replayer;
  ASSERT_TRUE(replayer.Open(recording, {}, error)) << error;
  ASSERT_NE(replayer.Check(), nullptr);
  eng::Scene& scene = replayer.Session().Scene();
  do scene.time.fixedDeltaTime = replayer.FramesPlayed() >= 10 ? 0.0f : 0.02f;
  while (replayer.Next());
  EXPECT_TRUE(replayer.Finished()) << replayer.Difference();
  EXPECT_EQ(replayer.Check()->FaultCount(), 1u);
}

// The replay starts from the save the session started with, in a folder of its own.
TEST_F(ReplayTest, StartsFromTheRecordedSaveAndLeavesThePlayersAlone) {
  PlayLikeAPerson(folder.Path() / "data", 2, 3000);  // leaves a save with money and purchases in it
  app::SessionOptions options;
  options.dataDir = folder.Path() / "data";
  options.seed = 9;
  std::string error;
  app::Recording recording;
  {
    app::GameSession session;
    ASSERT_TRUE(session.Open(options, error)) << error;
    app::SessionRecorder recorder(session);
    app::HeadlessOptions run;
    run.seconds = 5.0;
    run.autoplay = true;
    run.recorder = &recorder;
    app::HeadlessRunner::Run(session, run);
    recording = recorder.Snapshot();
  }
  ASSERT_TRUE(recording.header.save.has_value()) << "the session started from a save";
  folder.Put("data/savegame.json", "{}");  // the player's save moves on; the replay must not need it
  app::SessionReplayer replayer;
  ASSERT_TRUE(replayer.Open(recording, {}, error)) << error;
  app::HeadlessRunner::Replay(replayer, {});
  EXPECT_TRUE(replayer.Finished()) << replayer.Difference();
  EXPECT_EQ(folder.Contents("data/savegame.json"), "{}") << "the replay saved into a folder of its own";
}

// A game that starts with a welcome-back: the amount comes from the recorded save and the
// recorded wall clock, the player doubles it with the panel's ad, and the replay has the
// same offer, the same wallet and the same saved time at every hash. Played without the
// clock, the same frames part from the recording at its first hash.
TEST_F(ReplayTest, ASessionThatStartsWithAWelcomeBackReplaysToTheSameStates) {
  constexpr int64_t kSavedAt = 1'798'000'000;
  std::filesystem::create_directories(folder.Path() / "data");
  folder.Put("data/savegame.json", fmt::format(R"({{"playerMoney": 300, "savedAt": {}, "earningsPerHour": 1200}})", kSavedAt));
  app::Recording recording;
  app::RunSummary live;
  std::string error;
  {
    app::SessionOptions options;
    options.dataDir = folder.Path() / "data";
    options.seed = 4;
    options.adsEndByThemselves = false;
    options.startedAt = kSavedAt + 3 * 3600;
    app::GameSession session;
    ASSERT_TRUE(session.Open(options, error)) << error;
    eng::Scene& scene = session.Scene();
    app::SessionRecorder recorder(session);
    app::GameTally tally(scene);
    app::AutoplayBot bot(scene);
    bool tapped = false;
    for (int frame = 0; frame < 900; ++frame) {
      eng::GameObject* twice = scene.FindPath("HUD/WelcomeBack/Panel/Double");
      if (auto* button = twice->GetComponent<eng::Button>(); !tapped && twice->IsActiveInScene() && button->interactable) {
        recorder.ButtonClicked(*button);
        button->Click();
        tapped = true;
      }
      if (session.Ads().IsShowing() && session.Ads().ShowingSeconds() > 2.0f) {
        recorder.AdViewer(app::RecordedEvent::Kind::AdClose);
        session.Ads().Close();
      }
      bot.Update();
      app::SessionRecorder::Step(scene, 1.0f / 60.0f, &recorder);
      tally.Observe();
    }
    recorder.Close();
    scene.Quit();
    ASSERT_TRUE(tapped) << "the panel's ad never loaded";
    EXPECT_FALSE(scene.FindPath("HUD/WelcomeBack/Panel")->IsActive()) << "collected";
    recording = recorder.Snapshot();
    live = tally.Summary();
  }
  EXPECT_EQ(live.offlineEarnings, 2400) << "two hours at 1200 an hour";
  EXPECT_EQ(recording.header.startedAt, kSavedAt + 3 * 3600);
  const nlohmann::json saved = nlohmann::json::parse(folder.Contents("data/savegame.json"));
  EXPECT_EQ(saved["savedAt"], kSavedAt + 3 * 3600 + 15) << "the time of the session, once collected";
  EXPECT_EQ(saved["playerMoney"], live.wallet);
  EXPECT_GE(live.wallet, 300 + 2 * 2400 - 1000) << "doubled, little of it spent yet";

  {
    app::SessionReplayer replayer;
    ASSERT_TRUE(replayer.Open(recording, {}, error)) << error;
    const app::RunSummary replayed = app::HeadlessRunner::Replay(replayer, {});
    EXPECT_FALSE(replayer.Differs()) << replayer.Difference();
    EXPECT_TRUE(replayer.Finished());
    EXPECT_EQ(app::HeadlessRunner::SummaryJson(replayed), app::HeadlessRunner::SummaryJson(live));
  }
  app::Recording clockless = recording;
  clockless.header.startedAt.reset();
  app::SessionReplayer without;
  ASSERT_TRUE(without.Open(clockless, {}, error)) << error;
  app::HeadlessRunner::Replay(without, {});
  EXPECT_TRUE(without.Differs());
}

}  // namespace
