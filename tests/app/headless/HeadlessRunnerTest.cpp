// The headless run: fixed frames, progress every 30 game seconds, a stop request, the
// save on quitting, and the summary's JSON form.
#include "app/headless/HeadlessRunner.h"
#include "engine/storage/TempFolder.h"
#include "game/money/MoneyManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// The smallest level the runs here need: a wallet holding 40 with a label for its text, and a save
// manager that names three machines. The machines are inactive copies of one template and there
// are no customers, so the wallet stays at 40 unless a test changes it. That 40 is the number the
// progress lines and the summary are checked against.
const char* kLevel = R"({
  "templates": [ { "name": "Machine", "components": [ { "type": "Image" }, { "type": "BurgerMaker",
      "imageComponent": "Templates/Machine", "burgerPrefab": "Templates/Machine", "tableInventory": "Templates/Machine",
      "progressBarParent": "Templates/Machine", "progressBar": "Templates/Machine" } ] } ],
  "objects": [
    { "name": "Label", "components": [ { "type": "Text" } ] },
    { "name": "Wallet", "components": [ { "type": "MoneyManager", "playerMoney": 40, "moneyText": "Label" } ] },
    { "name": "Grill", "copyOf": "Machine", "active": false },
    { "name": "Soda", "copyOf": "Machine", "active": false },
    { "name": "Fries", "copyOf": "Machine", "active": false },
    { "name": "Saves", "components": [
      { "type": "SaveManager", "burgerMachine": "Grill", "sodaMachine": "Soda", "friesMachine": "Fries",
        "objectStateManagers": [] } ] }
  ]
})";

class HeadlessRunnerTest : public ::testing::Test {
protected:
  // The level and the data folder share one place, so the runner's savegame.json lands beside
  // level.json and the tests can read or plant it there. A failed assertion here keeps the test
  // body from running on a session that never opened.
  void SetUp() override {
    folder.Put("level.json", kLevel);
    app::SessionOptions options;
    options.scene = folder.Path() / "level.json";
    options.dataDir = folder.Path();
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
  }
  // Members are destroyed in reverse order, so the session goes first, while its data folder still
  // exists. Keep the folder declared above it.
  TempFolder folder;
  app::GameSession session;
};

TEST_F(HeadlessRunnerTest, StepsFixedFramesAndReportsEveryThirtyGameSeconds) {
  std::ostringstream out;
  app::HeadlessOptions options;
  // 65 s is deliberately no multiple of 30: the run passes 0:30 and 1:00 and ends before 1:30, so
  // exactly two progress lines are due and none for the end.
  options.seconds = 65.0;
  options.progress = &out;
  const app::RunSummary s = app::HeadlessRunner::Run(session, options);
  EXPECT_EQ(s.frames, 65u * 60u);
  EXPECT_DOUBLE_EQ(s.seconds, 65.0);
  // The scene's clock gets a tolerance because it is advanced over 3900 frames, where rounding can
  // add up; the summary's seconds are held to 65.0 much more tightly.
  EXPECT_NEAR(session.Scene().time.time, 65.0, 1e-3);
  EXPECT_EQ(s.wallet, 40);
  EXPECT_EQ(out.str(),
            "[  0:30] wallet     40 | served    0 | purchases  0\n"
            "[  1:00] wallet     40 | served    0 | purchases  0\n");
}

TEST_F(HeadlessRunnerTest, StopsWhenAskedAndSavesOnTheWayOut) {
  std::atomic<bool> stop{false};
  app::HeadlessOptions options;  // no time limit
  options.stop = &stop;
  // The callback's frame number counts from 1: a stop set in frame 3 gives a summary of 3 frames.
  // The frame that sets the flag still counts and no fourth one follows.
  options.afterFrame = [&](uint64_t frame) {
    if (frame == 3) {
      // 55 differs from the level's 40, so the saved value shows that the save was taken from the
      // game as it stood when the run ended.
      session.Scene().FindFirst<game::MoneyManager>()->playerMoney = 55;
      stop = true;
    }
  };
  const app::RunSummary s = app::HeadlessRunner::Run(session, options);
  EXPECT_EQ(s.frames, 3u);
  const auto save = nlohmann::json::parse(folder.Contents("savegame.json"));
  EXPECT_EQ(save.at("playerMoney"), 55) << "quitting saves the game";
}

// The save is loaded in the first frame: stopped before it, the run leaves the stored game
// as it was instead of saving the level's starting values over it.
TEST_F(HeadlessRunnerTest, StoppedBeforeTheFirstFrameLeavesTheSaveAlone) {
  const std::string stored = R"({"playerMoney": 1234.0, "machines": [], "objects": []})";
  folder.Put("savegame.json", stored);
  // The flag is already up when Run is called, so no frame may be played at all.
  std::atomic<bool> stop{true};
  app::HeadlessOptions options;
  options.stop = &stop;
  EXPECT_EQ(app::HeadlessRunner::Run(session, options).frames, 0u);
  // The text is compared whole, so even a rewrite with the same money but other formatting would
  // fail.
  EXPECT_EQ(folder.Contents("savegame.json"), stored);
}

TEST(HeadlessSummary, HasExactlyTheAgreedShape) {
  app::RunSummary s;
  s.seconds = 600.0;
  s.frames = 36000;
  s.wallet = 120;
  s.earned = 530;
  s.served = 34;
  s.burgers = 39;
  s.sodas = 14;
  // The values below are chosen to differ from one another, so two fields swapped in the JSON
  // cannot pass unnoticed.
  s.purchases = {{"BuyGrill", 5.25}, {"BuySoda", 241.5}};
  s.offlineEarnings = 1250;
  s.hires = {{"GrillWorker", "Worker", 0.0}, {"HiredCashier", "Cashier", 180.5}};
  s.staff = {.cookServed = 30, .cashierServed = 4, .runnerCarried = 12, .cookCleaned = 5, .cleanerCleaned = 3};
  // An ordered_json keeps the keys in the order of the text. A plain json would sort them by name
  // and the order check below would say nothing about what was written.
  const auto j = nlohmann::ordered_json::parse(app::HeadlessRunner::SummaryJson(s));
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"seconds", "frames", "wallet", "earned", "served", "items", "purchases",
                                              "offlineEarnings", "hires", "staff"}));
  // No fries count was set above, yet the key is expected with 0: an item nobody made is still
  // listed.
  EXPECT_EQ(j["items"], nlohmann::ordered_json::parse(R"({"Burger": 39, "Soda": 14, "French Fries": 0})"));
  EXPECT_EQ(j["purchases"],
            nlohmann::ordered_json::parse(R"([{"name": "BuyGrill", "at": 5.25}, {"name": "BuySoda", "at": 241.5}])"));
  EXPECT_EQ(j["seconds"], 600.0);
  EXPECT_EQ(j["frames"], 36000);
  EXPECT_EQ(j["wallet"], 120);
  EXPECT_EQ(j["earned"], 530);
  EXPECT_EQ(j["served"], 34);
  EXPECT_EQ(j["offlineEarnings"], 1250);
  EXPECT_EQ(j["hires"], nlohmann::ordered_json::parse(R"([{"name": "GrillWorker", "kind": "Worker", "at": 0.0},
                                                          {"name": "HiredCashier", "kind": "Cashier", "at": 180.5}])"));
  // Five flat counters are regrouped by role: the cook has two of them, served 30 and cleaned 5,
  // while the cashier, runner and cleaner have one each.
  EXPECT_EQ(j["staff"], nlohmann::ordered_json::parse(R"({"cook": {"served": 30, "cleaned": 5}, "cashier": {"served": 4},
                                                          "runner": {"carried": 12}, "cleaner": {"cleaned": 3}})"));
}

}  // namespace
