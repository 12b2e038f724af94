// Setting up a game: the level file, the data folder the save and the preferences go
// to, a new game on request, the seeded random numbers.
#include "app/frontend/GameLoop.h"
#include "app/core/GameSession.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/SettingsManager.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace {

// A wallet, a save manager over three machines, and the sound button.
const char* kLevel = R"({
  "templates": [ { "name": "Machine", "components": [ { "type": "Image" }, { "type": "BurgerMaker",
      "imageComponent": "Templates/Machine", "burgerPrefab": "Templates/Machine", "tableInventory": "Templates/Machine",
      "progressBarParent": "Templates/Machine", "progressBar": "Templates/Machine" } ] } ],
  "objects": [
    { "name": "Label", "components": [ { "type": "Text" } ] },
    { "name": "Wallet", "components": [ { "type": "MoneyManager", "playerMoney": 250, "moneyText": "Label" } ] },
    { "name": "Grill", "copyOf": "Machine", "active": false },
    { "name": "Soda", "copyOf": "Machine", "active": false },
    { "name": "Fries", "copyOf": "Machine", "active": false },
    { "name": "Saves", "components": [
      { "type": "SaveManager", "burgerMachine": "Grill", "sodaMachine": "Soda", "friesMachine": "Fries",
        "objectStateManagers": ["Saves"] },
      { "type": "ObjectStateManager", "objectsToSave": ["Grill"] } ] },
    { "name": "Sound", "components": [ { "type": "Button" }, { "type": "Image" },
      { "type": "SettingsManager", "soundButton": "Sound", "gameAudioSources": [] } ] }
  ]
})";

// Gives each test a temporary folder with the small kLevel in it, and the options to open it.
// GoogleTest builds a new fixture for each test, so no test sees another's save. Within a test the
// sessions share the folder, which is how one launch finds what the one before it left; each must
// be destroyed before the next can open it.
class GameSessionTest : public ::testing::Test {
protected:
  void SetUp() override { folder.Put("level.json", kLevel); }
  // Builds the options anew on each call, so a test can change one field without touching the next
  // launch. The data folder does not exist yet at the first Open.
  app::SessionOptions Options() const {
    app::SessionOptions o;
    o.scene = folder.Path() / "level.json";
    o.dataDir = folder.Path() / "data";
    o.seed = 5;
    return o;
  }
  // Plays one short launch: open, one frame, read the wallet. The frame is needed because the
  // stored money only arrives in it; before that the wallet holds the level's value. The session
  // ends with the function, which frees the folder for the next call.
  int WalletAfterFirstFrame(const app::SessionOptions& options) {
    app::GameSession session;
    std::string error;
    EXPECT_TRUE(session.Open(options, error)) << error;
    session.Scene().Step(1.0f / 60.0f);
    return session.Scene().FindFirst<game::MoneyManager>()->playerMoney;
  }
  TempFolder folder;
};

TEST_F(GameSessionTest, TheSaveGoesToTheDataFolderAndComesBackUnlessANewGameIsAsked) {
  EXPECT_EQ(WalletAfterFirstFrame(Options()), 250);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "savegame.json")) << "the wallet's first refresh saves";

  // The save is edited as text: the first "250" in it has to be the wallet's. If there were none,
  // find would give npos and replace would throw, so the test could not pass by accident.
  std::string save = folder.Contents("data/savegame.json");
  save.replace(save.find("250"), 3, "777");
  folder.Put("data/savegame.json", save);
  EXPECT_EQ(WalletAfterFirstFrame(Options()), 777) << "the next launch loads the save";

  app::SessionOptions fresh = Options();
  fresh.fresh = true;
  EXPECT_EQ(WalletAfterFirstFrame(fresh), 250) << "a new game starts from the level's values";
  EXPECT_EQ(WalletAfterFirstFrame(Options()), 250) << "and its save replaced the old one";
}

// The save is loaded in the first frame: a window hidden or closed before it must not save
// the level's starting values over the stored game. After it, both save.
TEST_F(GameSessionTest, AWindowPausedOrClosedBeforeTheFirstFrameLeavesTheSaveAlone) {
  EXPECT_EQ(WalletAfterFirstFrame(Options()), 250);
  std::string save = folder.Contents("data/savegame.json");
  save.replace(save.find("250"), 3, "777");
  folder.Put("data/savegame.json", save);
  {
    // This session has a block of its own because it must be gone before the next Open on the same
    // folder, which would be refused otherwise.
    app::GameSession session;
    std::string error;
    ASSERT_TRUE(session.Open(Options(), error)) << error;
    app::GameLoop loop(session.Scene(), 1.0f, nullptr);
    // No Step runs among these calls, so both pauses and the quit come before the save is loaded.
    // Had one of them saved, the file would hold the level's 250 in place of 777.
    loop.SetActive(false);
    loop.SetActive(true);
    loop.SetActive(false);
    loop.Quit();
  }
  EXPECT_EQ(folder.Contents("data/savegame.json"), save);

  app::GameSession session;
  std::string error;
  ASSERT_TRUE(session.Open(Options(), error)) << error;
  app::GameLoop loop(session.Scene(), 1.0f, nullptr);
  // One fixed step is the first frame: the save is loaded in it, and from here on pausing and
  // quitting may write.
  loop.Step(app::GameLoop::kFixedStep);
  session.Scene().FindFirst<game::MoneyManager>()->playerMoney = 900;
  loop.SetActive(false);
  EXPECT_NE(folder.Contents("data/savegame.json").find("900"), std::string::npos) << "pausing saves";
  // A different amount from the 900 above, so that the write on quitting cannot be mistaken for
  // the one on pausing.
  session.Scene().FindFirst<game::MoneyManager>()->playerMoney = 901;
  loop.Quit();
  EXPECT_NE(folder.Contents("data/savegame.json").find("901"), std::string::npos) << "quitting saves";
}

TEST_F(GameSessionTest, TheSoundSettingIsKeptInTheDataFolder) {
  app::GameSession session;
  std::string error;
  ASSERT_TRUE(session.Open(Options(), error)) << error;
  session.Scene().Step(1.0f / 60.0f);
  session.Scene().FindFirst<game::SettingsManager>()->ToggleSound();
  // The file is read with the session still open and no pause or quit in between, so the toggle
  // itself has to reach the disk. The text is matched with its spacing: another JSON layout would
  // fail here.
  EXPECT_NE(folder.Contents("data/preferences.json").find("\"SoundEnabled\": 0"), std::string::npos)
      << folder.Contents("data/preferences.json");
  // The fallback is 1, so a missing key would show up as sound on and fail.
  EXPECT_EQ(session.Prefs().GetInt("SoundEnabled", 1), 0);
}

TEST_F(GameSessionTest, TheSeedRepeatsTheRandomNumbers) {
  std::vector<int> first, second;
  // Each pass opens its own session and draws without stepping the scene, so the shared generator
  // has to be seeded by Open itself. The session ends with the pass and frees the folder for the
  // second one.
  for (std::vector<int>* draws : {&first, &second}) {
    app::GameSession session;
    std::string error;
    ASSERT_TRUE(session.Open(Options(), error)) << error;
    EXPECT_EQ(session.Seed(), 5u);
    for (int i = 0; i < 20; ++i) draws->push_back(eng::Random::Range(0, 1000));
  }
  EXPECT_EQ(first, second);
}

TEST_F(GameSessionTest, ProblemsStopTheStartWithAClearMessage) {
  // Each row spoils one thing in otherwise good options. The changes may also write files, which
  // stay in the folder for the rows after them.
  const struct {
    const char* what;
    std::function<void(app::SessionOptions&)> change;
    std::string error;
  } cases[] = {
      {"no level file", [&](app::SessionOptions& o) { o.scene = folder.Path() / "missing.json"; },
       (folder.Path() / "missing.json").string() + ": cannot read the scene file"},
      {"a misspelt field",
       [&](app::SessionOptions& o) {
         // The misspelling is the point: a field the component does not know stops the start
         // instead of being skipped.
         folder.Put("typo.json",
                    R"({"objects": [{"name": "W", "components": [{"type": "MoneyManager", "playerMony": 5}]}]})");
         o.scene = folder.Path() / "typo.json";
       },
       (folder.Path() / "typo.json").string() + ": object 'W': component MoneyManager: unknown field 'playerMony'"},
      {"a file where the data folder should be",
       [&](app::SessionOptions& o) {
         folder.Put("taken", "x");
         o.dataDir = folder.Path() / "taken";
       },
       "cannot use '" + (folder.Path() / "taken").string() + "' as the data folder"},
  };
  for (const auto& c : cases) {
    app::SessionOptions options = Options();
    c.change(options);
    app::GameSession session;
    std::string error;
    EXPECT_FALSE(session.Open(options, error)) << c.what;
    // rfind from position 0 can only match at the very start, so this asks whether the message
    // begins with the expected text. Whatever follows it is left open.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
  }
}

// One game per data folder: a second start on it, in this process or another, is refused
// with a message while the first plays, and its purchases are never saved over. Once the
// first has gone (however it ended), the folder is free again.
TEST_F(GameSessionTest, ASecondGameOnTheSameFolderIsRefusedWhileTheFirstPlays) {
  std::string error;
  {
    app::GameSession first;
    ASSERT_TRUE(first.Open(Options(), error)) << error;
    first.Scene().Step(1.0f / 60.0f);

    // Tried inside the same process first: a lock that belongs to the process as a whole, such as
    // one from fcntl, would let this second open through.
    app::GameSession second;
    EXPECT_FALSE(second.Open(Options(), error));
    EXPECT_EQ(error, "the game is already open with the data folder '" + (folder.Path() / "data").string() +
                         "' (in another window or a headless game); close that one first, or give this one another "
                         "folder with --data-dir");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child also has a copy of first, so it leaves by _exit, which runs no destructors and
      // cannot end the parent's game for it. GoogleTest failures in the child would not reach the
      // parent, so the result travels as the exit status: 0 means refused with the right message.
      app::GameSession other;
      std::string otherError;
      ::_exit(!other.Open(Options(), otherError) && otherError.find("already open") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    // first is still open while the child tries. Waiting also makes sure that the child, with all
    // it inherited, is gone before the folder is opened again below. A child killed by a signal
    // fails the WIFEXITED check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process started a second game";
  }
  app::GameSession later;
  EXPECT_TRUE(later.Open(Options(), error)) << error;
}

// The front end's wall clock reaches the restaurant: the save keeps the time from it on,
// and at a start after an hour away the level's welcome-back panel offers what the saved
// rate earned, its ×2 waiting for an ad. Without a clock neither happens.
TEST_F(GameSessionTest, TheStartingClockTimesTheSavesAndOpensTheWelcomeBack) {
  // Counted in seconds: kNow + 3600 is an hour later.
  constexpr int64_t kNow = 1'798'000'000;
  // Starts a session on a folder the runs below share and plays it for the given game seconds. No
  // scene file is set, so Open uses its default level, not kLevel. A step of 1/64 s is exact in
  // binary: 10 s make 640 steps that add up to exactly 10, which the savedAt check relies on. The
  // session is handed back open, and the caller must let it go before the next run.
  const auto play = [&](std::optional<int64_t> startedAt, double seconds) {
    app::SessionOptions options;
    options.dataDir = folder.Path() / "level";
    options.seed = 3;
    options.startedAt = startedAt;
    auto session = std::make_unique<app::GameSession>();
    std::string error;
    EXPECT_TRUE(session->Open(options, error)) << error;
    for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) session->Scene().Step(1.0f / 64.0f);
    return session;
  };
  // Asks the save manager for its document instead of reading the file, so these checks do not
  // depend on when the last write happened.
  const auto saved = [](app::GameSession& session) {
    return nlohmann::json::parse(session.Scene().FindFirst<game::SaveManager>()->Document().value());
  };
  {
    auto session = play(std::nullopt, 1.0);
    // Without a clock the field is left out altogether, not written as 0.
    EXPECT_FALSE(saved(*session).contains("savedAt"));
  }
  {
    auto session = play(kNow, 10.0);
    EXPECT_EQ(saved(*session)["savedAt"], kNow + 10);
    EXPECT_EQ(saved(*session)["earningsPerHour"], 0) << "no cashier, no earnings";
    EXPECT_FALSE(session->Scene().FindPath("HUD/WelcomeBack/Panel")->IsActive()) << "a new game earned nothing away";
  }
  // The session above has ended with its block, so the file can be changed before the next start
  // reads it. An hour at 1200 an hour makes the 1200 expected below.
  nlohmann::json save = nlohmann::json::parse(folder.Contents("level/savegame.json"));
  save["savedAt"] = kNow;
  save["earningsPerHour"] = 1200;
  folder.Put("level/savegame.json", save.dump());
  // 1/64 s is a single step, so the panel has to be open after the first frame.
  auto session = play(kNow + 3600, 1.0 / 64.0);
  eng::Scene& scene = session->Scene();
  ASSERT_TRUE(scene.FindPath("HUD/WelcomeBack/Panel")->IsActiveInScene());
  EXPECT_EQ(scene.FindPath("HUD/WelcomeBack/Panel/Earned/Amount")->GetComponent<eng::Text>()->text, "+1.2K");
  EXPECT_EQ(scene.FindPath("HUD/WelcomeBack/Panel/Away")->GetComponent<eng::Text>()->text,
            "Your staff served customers for 1 h");
  EXPECT_FALSE(scene.FindPath("HUD/WelcomeBack/Panel/Double")->GetComponent<eng::Button>()->interactable);
  // Noted before the click, so the check covers only what Collect adds and not what the saved
  // wallet happened to hold.
  const int wallet = scene.FindFirst<game::MoneyManager>()->playerMoney;
  EXPECT_TRUE(scene.FindPath("HUD/WelcomeBack/Panel/Collect")->GetComponent<eng::Button>()->Click());
  EXPECT_EQ(scene.FindFirst<game::MoneyManager>()->playerMoney, wallet + 1200);
  EXPECT_FALSE(scene.FindPath("HUD/WelcomeBack/Panel")->IsActive());
}

TEST(GameSession, GameTimeReadsAsMinutesAndSeconds) {
  EXPECT_EQ(app::GameSession::Clock(0.0), "0:00");
  // The fraction is cut, not rounded: 59.99 does not become 1:00.
  EXPECT_EQ(app::GameSession::Clock(59.99), "0:59");
  // Minutes run on past the hour: 3600 / 60 gives 60, with no hours part.
  EXPECT_EQ(app::GameSession::Clock(3600.0), "60:00");
}

}  // namespace
