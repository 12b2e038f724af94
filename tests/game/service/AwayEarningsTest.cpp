// What the restaurant earns while the game is closed: the time away and the rate from the
// save file against the wall clock the game starts with, collected once; and the staff's
// rate as the game measures it, a short measure not trusted.
#include "game/service/AwayEarnings.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"
#include "game/money/SavingScene.h"
#include "game/persistence/SaveManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using Json = nlohmann::json;

constexpr int64_t kHour = 3600;
constexpr int64_t kYear = 365 * 24 * kHour;
constexpr int64_t kSavedAt = 1'798'000'000;  // a time in 2026

// A wallet of 40 coins that saves, and the restaurant's earnings while away; no sell station.
struct Restaurant {
  // Starts with the wall clock at `now` (none: no clock) on the save file in `folder`.
  Restaurant(const TempFolder& folder, std::optional<int64_t> now) {
    eng::GameObject& hud = scene.CreateObject("Wallet");
    auto& wallet = hud.AddComponent<game::MoneyManager>();
    wallet.moneyText = &hud.AddComponent<eng::Text>();
    wallet.playerMoney = 40;
    auto& away = scene.CreateObject("Away").AddComponent<game::AwayEarnings>();
    if (now) away.SetStartTime(*now);
    AddSaveManager(scene, folder);
  }
  game::SaveManager& Saves() { return *scene.FindFirst<game::SaveManager>(); }
  game::AwayEarnings& Away() { return *scene.FindFirst<game::AwayEarnings>(); }
  game::MoneyManager& Wallet() { return *scene.FindFirst<game::MoneyManager>(); }
  // Steps of 1/64 s, which add up to whole seconds exactly.
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 64.0 + 0.5); ++i) scene.Step(1.0f / 64.0f);
  }
  // The save file as written.
  Json File(const TempFolder& folder) {
    Saves().WaitUntilWritten();
    return Json::parse(folder.Contents("savegame.json"));
  }
  // What a save would write now.
  Json Document() { return Json::parse(Saves().Document().value()); }

  eng::Scene scene;
};

// A save of 500 coins with these members as JSON text (empty: left out).
std::string SaveFile(const std::string& savedAt, const std::string& rate) {
  std::string file = R"({"playerMoney": 500)";
  if (!savedAt.empty()) file += R"(, "savedAt": )" + savedAt;
  if (!rate.empty()) file += R"(, "earningsPerHour": )" + rate;
  return file + "}";
}

struct AwayCase {
  const char* name;
  std::string savedAt;  // JSON text; empty: the file has none
  std::string rate;     // JSON text; empty: the file has none
  int64_t now;
  int offered;
  const char* warning = nullptr;  // a fragment of the one warning, if the file has a value it cannot use
};

class AwayTimeTest : public ::testing::TestWithParam<AwayCase> {};

// Whatever the clock says and whatever the file holds there, the save loads whole (the
// wallet is the saved one, nothing set aside), nothing is taken from the wallet, and the
// offer is the rate times the time away: a minute at least, two hours at most.
TEST_P(AwayTimeTest, TheOfferFollowsTheClockAndTheSaveStillLoadsWhole) {
  const AwayCase& c = GetParam();
  TempFolder folder;
  folder.Put("savegame.json", SaveFile(c.savedAt, c.rate));
  eng::LogCapture log;
  Restaurant r(folder, c.now);
  r.Play(1.0 / 64.0);
  EXPECT_EQ(r.Away().Offered(), c.offered);
  EXPECT_EQ(r.Wallet().playerMoney, 500);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "savegame.json.bad"));
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
  if (c.warning) {
    ASSERT_EQ(log.CountLevel(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(c.warning)) << log.Lines().front().text;
    EXPECT_TRUE(log.Contains("nothing is earned for the time away")) << log.Lines().front().text;
  } else {
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 0);
  }
}

const std::string kAt = std::to_string(kSavedAt);

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayTimeTest,
    ::testing::Values(
        AwayCase{"FiftyNineSecondsAway", kAt, "600", kSavedAt + 59, 0},
        AwayCase{"AMinuteAway", kAt, "600", kSavedAt + 60, 10},
        AwayCase{"AnHourAndAHalfAway", kAt, "600", kSavedAt + kHour + kHour / 2, 900},
        AwayCase{"ThreeHoursAwayCountTwo", kAt, "600", kSavedAt + 3 * kHour, 1200},
        AwayCase{"AClockSetBack", kAt, "600", kSavedAt - kHour, 0},
        AwayCase{"ASaveFromTheFuture", std::to_string(kSavedAt + 10 * kYear), "600", kSavedAt, 0},
        AwayCase{"YearsAwayCountTwoHours", kAt, "600", kSavedAt + 30 * kYear, 1200},
        AwayCase{"TheFarEndsOfTheClock", "0", "600", INT64_MAX, 1200},
        AwayCase{"AClockBefore1970", kAt, "600", -kHour, 0},
        AwayCase{"ARateOfZero", kAt, "0", kSavedAt + kHour, 0},
        AwayCase{"NoTimeStamp", "", "600", kSavedAt + kHour, 0},
        AwayCase{"NoRate", kAt, "", kSavedAt + kHour, 0},
        AwayCase{"AnOldFileWithNeither", "", "", kSavedAt + kHour, 0},
        AwayCase{"TheLargestRateStopsAtThe32BitEnd", kAt, "2147483647", kSavedAt + 3 * kHour, INT_MAX},
        AwayCase{"ATimeStampThatIsText", R"("yesterday")", "600", kSavedAt + kHour, 0,
                 "\"savedAt\" is string, not a whole number"},
        AwayCase{"ATimeStampWithAFraction", "1798000000.5", "600", kSavedAt + kHour, 0,
                 "\"savedAt\" 1798000000.5 is not a whole number"},
        AwayCase{"ATimeStampBelowZero", "-5", "600", kSavedAt + kHour, 0, "\"savedAt\" -5 is below 0"},
        AwayCase{"ATimeStampBeyond64Bits", "18446744073709551615", "600", kSavedAt + kHour, 0,
                 "\"savedAt\" 18446744073709551615 is beyond 9223372036854775807"},
        AwayCase{"ATimeStampThatIsNull", "null", "600", kSavedAt + kHour, 0, "\"savedAt\" is null"},
        AwayCase{"ARateBelowZero", kAt, "-600", kSavedAt + kHour, 0, "\"earningsPerHour\" -600 is below 0"},
        AwayCase{"ARateBeyond32Bits", kAt, "4294967296", kSavedAt + kHour, 0,
                 "\"earningsPerHour\" 4294967296 is beyond 2147483647"}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

// No clock, or one before 1970 (never set): no time is saved that the next start would
// refuse.
TEST(AwayEarnings, WithoutAClockNothingIsOfferedAndNoTimeIsSaved) {
  for (const std::optional<int64_t> now : {std::optional<int64_t>{}, std::optional<int64_t>{-kHour}}) {
    TempFolder folder;
    folder.Put("savegame.json", SaveFile(kAt, "600"));
    Restaurant r(folder, now);
    r.Play(1.0);
    EXPECT_EQ(r.Away().Offered(), 0);
    const Json saved = r.Document();
    EXPECT_FALSE(saved.contains("savedAt")) << saved.dump();
    EXPECT_EQ(saved["earningsPerHour"], 600) << "the rate is kept all the same";
  }
}

// The offer waits in the wallet's place until it is collected, once; until then the save
// keeps the old time, so a game closed before collecting offers it again (two hours at
// most), and after it the save keeps the time of this session.
TEST(AwayEarnings, CollectCreditsOnceAndTheSaveKeepsTheOldTimeUntilThen) {
  TempFolder folder;
  folder.Put("savegame.json", SaveFile(kAt, "600"));
  {
    Restaurant r(folder, kSavedAt + kHour);
    r.Play(30.0);
    EXPECT_EQ(r.Away().Waiting(), 600);
    EXPECT_EQ(r.Document()["savedAt"], kSavedAt) << "nothing collected yet";
    r.scene.Quit();
    EXPECT_EQ(r.File(folder)["savedAt"], kSavedAt);
  }
  Restaurant r(folder, kSavedAt + kHour + 10 * 60);
  r.Play(5.0);
  EXPECT_EQ(r.Away().Offered(), 700) << "the time away still counts from the old save";
  EXPECT_EQ(r.Away().SecondsCounted(), kHour + 10 * 60);
  EXPECT_EQ(r.Away().Collect(1), 700);
  EXPECT_EQ(r.Wallet().playerMoney, 1200);
  EXPECT_EQ(r.Away().Waiting(), 0);
  const Json saved = r.File(folder);
  EXPECT_EQ(saved["playerMoney"], 1200);
  EXPECT_EQ(saved["savedAt"], kSavedAt + kHour + 10 * 60 + 5) << "the time of this session, collected in the same save";
  EXPECT_EQ(r.Away().Collect(1), 0);
  EXPECT_EQ(r.Away().Collect(2), 0);
  EXPECT_EQ(r.Wallet().playerMoney, 1200) << "collected once";
  r.Play(10.0);
  EXPECT_EQ(r.Document()["savedAt"], kSavedAt + kHour + 10 * 60 + 15) << "the time moves on as the game plays";
}

// The wallet's first refresh saves what was loaded, time included: a start killed at its
// first frame has not run the restaurant. From the next frame on the time is this session's.
TEST(AwayEarnings, TheFirstFramesSaveKeepsTheLoadedTime) {
  TempFolder folder;
  folder.Put("savegame.json", SaveFile(kAt, "0"));
  Restaurant r(folder, kSavedAt + kHour);
  r.Play(1.0 / 64.0);
  EXPECT_EQ(r.File(folder)["savedAt"], kSavedAt);
  r.Play(2.0);
  EXPECT_EQ(r.Document()["savedAt"], kSavedAt + kHour + 2);
}

// An amount that does not fit stops at the wallet's end, with the warning of a full wallet.
TEST(AwayEarnings, TheWalletNeverOverflows) {
  TempFolder folder;
  folder.Put("savegame.json", R"({"playerMoney": 2147483000, "savedAt": )" + kAt + R"(, "earningsPerHour": 2147483647})");
  Restaurant r(folder, kSavedAt + 3 * kHour);
  r.Play(1.0 / 64.0);
  eng::LogCapture log;
  EXPECT_EQ(r.Away().Collect(2), INT_MAX - 2147483000);
  EXPECT_EQ(r.Wallet().playerMoney, INT_MAX);
  EXPECT_TRUE(log.Contains("The wallet is full")) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

// The staff's rate with no cashier is 0. A measure shorter than a minute does not count:
// the rate stays the one measured before (here the saved one) until a minute has passed
// with no purchase, and a purchase in between starts the minute again.
TEST(AwayEarnings, AShortMeasureKeepsTheRateMeasuredBefore) {
  TempFolder folder;
  folder.Put("savegame.json", SaveFile(kAt, "600"));
  Restaurant r(folder, kSavedAt + 30);
  r.Play(30.0);
  EXPECT_EQ(r.Away().RatePerHour(), 600);
  r.Away().PurchaseMade();  // 30 s in: too short to count
  r.Play(59.0);
  EXPECT_EQ(r.Away().RatePerHour(), 600) << "59 s since the purchase";
  EXPECT_EQ(r.Document()["earningsPerHour"], 600) << "quitting now keeps the rate measured before";
  r.Play(2.0);
  EXPECT_EQ(r.Away().RatePerHour(), 0) << "a minute without a cashier's sale";
  EXPECT_EQ(r.Document()["earningsPerHour"], 0);
  r.Away().PurchaseMade();  // after a long enough measure: its rate is kept
  r.Play(1.0);
  EXPECT_EQ(r.Away().RatePerHour(), 0);
}

}  // namespace
