/*
 * Checks the player's wallet: how amounts are written, how they are added and taken, and what
 * reaches the label and the save file. A change made through the wallet's methods updates the
 * label and, where a save manager is present, the file before the call returns, so the tests read
 * both without stepping the scene. The first frame matters as well: it shows the amount and must
 * let a saved game load before anything is written.
 */
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"
#include "SavingScene.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct DisplayCase {
  int amount;
  const char* shown;
};

class MoneyDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MoneyDisplayTest, ShowsTheAmountInTheGamesMoneyForm) {
  EXPECT_EQ(game::MoneyManager::FormatMoneyDisplay(GetParam().amount), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyDisplayTest,
    ::testing::Values(DisplayCase{-5, "-5"}, DisplayCase{-2'000'000, "-2000000"}, DisplayCase{0, "0"},
                      DisplayCase{999, "999"}, DisplayCase{1'000, "1K"}, DisplayCase{1'234, "1.2K"},
                      DisplayCase{1'999, "2.0K"}, DisplayCase{2'000, "2K"}, DisplayCase{15'000, "15K"},
                      DisplayCase{999'999, "1000.0K"}, DisplayCase{1'000'000, "1M"}, DisplayCase{2'500'000, "2.5M"},
                      DisplayCase{99'999'999, "100.0M"}, DisplayCase{100'000'000, "1B"},
                      DisplayCase{150'000'000, "1.5B"}, DisplayCase{999'999'999, "10.0B"},
                      DisplayCase{1'000'000'000, "10B"}, DisplayCase{2'147'483'647, "21.5B"}));

// A wallet with its label; a save manager only where a test adds one.
class MoneyManagerTest : public ::testing::Test {
protected:
  MoneyManagerTest() {
    auto& hud = scene.CreateObject("MoneyText");
    label = &hud.AddComponent<eng::Text>();
    wallet = &scene.CreateObject("MoneyManager").AddComponent<game::MoneyManager>();
    wallet->moneyText = label;
  }

  eng::Scene scene;
  eng::Text* label = nullptr;
  game::MoneyManager* wallet = nullptr;
};

TEST_F(MoneyManagerTest, FirstFrameShowsTheAmount) {
  wallet->playerMoney = 1234;
  scene.Step(kDt);
  EXPECT_EQ(label->text, "1.2K");
}

struct DeductCase {
  int held, asked, taken, left;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DeductPartialAmountTest : public MoneyManagerTest, public ::testing::WithParamInterface<DeductCase> {};

TEST_P(DeductPartialAmountTest, TakesNoMoreThanTheWalletHolds) {
  const DeductCase c = GetParam();
  // The first frame is run before the amount is set, so the label checked below can come from the
  // deduction alone.
  scene.Step(kDt);
  wallet->playerMoney = c.held;
  EXPECT_EQ(wallet->DeductPartialAmount(c.asked), c.taken);
  EXPECT_EQ(wallet->playerMoney, c.left);
  EXPECT_EQ(label->text, game::MoneyManager::FormatMoneyDisplay(c.left));
}

// Asking 50 of a wallet with 30 takes 30 and leaves 0; the return value tells the caller what was
// really paid.
INSTANTIATE_TEST_SUITE_P(Amounts, DeductPartialAmountTest,
                         ::testing::Values(DeductCase{30, 50, 30, 0}, DeductCase{80, 50, 50, 30},
                                           DeductCase{50, 50, 50, 0}, DeductCase{0, 10, 0, 0},
                                           DeductCase{80, 0, 0, 80}, DeductCase{1500, 499, 499, 1001}));

TEST_F(MoneyManagerTest, SubtractingMoreThanHeldShowsANegativeWallet) {
  scene.Step(kDt);
  wallet->playerMoney = 10;
  // Unlike DeductPartialAmount, this has no floor at zero.
  wallet->SubtractMoney(15);
  EXPECT_EQ(wallet->playerMoney, -5);
  EXPECT_EQ(label->text, "-5");
}

TEST_F(MoneyManagerTest, AWalletAtTheTopOfTheRangeStaysThere) {
  scene.Step(kDt);
  // The wallet starts with 1000, so the plain sum would pass the end of int, which is undefined in
  // C++. The same holds downwards: -10 minus the maximum lies below the minimum.
  wallet->AddMoney(std::numeric_limits<int>::max());
  EXPECT_EQ(wallet->playerMoney, std::numeric_limits<int>::max());
  wallet->playerMoney = -10;
  wallet->SubtractMoney(std::numeric_limits<int>::max());
  EXPECT_EQ(wallet->playerMoney, std::numeric_limits<int>::min());
}

TEST_F(MoneyManagerTest, WithoutASaveManagerChangesOnlyRefreshTheLabel) {
  eng::LogCapture log;
  scene.Step(kDt);
  wallet->AddMoney(500);
  EXPECT_EQ(label->text, "1.5K");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MoneyManagerTest, EveryChangeSavesAtOnce) {
  TempFolder folder;
  AddSaveManager(scene, folder);
  scene.Step(kDt);
  // The first frame already writes a file, with the starting 1000.
  ASSERT_FALSE(ReadSave(scene, folder).is_null());
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1000);

  wallet->AddMoney(250);
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1250);
  wallet->SubtractMoney(50);
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1200);
  wallet->DeductPartialAmount(2000);
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 0);

  // A change made by other means is shown and saved by the next refresh, even one that
  // takes nothing.
  wallet->playerMoney = 55;
  EXPECT_EQ(wallet->DeductPartialAmount(0), 0);
  EXPECT_EQ(label->text, "55");
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 55);
}

TEST_F(MoneyManagerTest, FirstFrameShowsTheLoadedAmountWithoutOverwritingTheSave) {
  TempFolder folder;
  // The file is in place before the first frame. Had the wallet's first refresh saved ahead of the
  // load, the file would hold 1000 instead of 4321.
  folder.Put("savegame.json", R"({"playerMoney": 4321, "machines": [], "objects": []})");
  AddSaveManager(scene, folder);
  scene.Step(kDt);
  EXPECT_EQ(wallet->playerMoney, 4321);
  EXPECT_EQ(label->text, "4.3K");
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 4321);
}

}  // namespace
