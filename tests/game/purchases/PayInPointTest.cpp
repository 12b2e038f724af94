// How a pay-in point takes money: bursts, steering, leaving, coins and edge prices. The
// machine purchase point stands in for all three kinds; they share this behaviour.
#include "PurchaseScene.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "game/player/CameraMovement.h"
#include "game/purchases/MachineBuy.h"
#include "game/service/AwayEarnings.h"

#include <optional>
#include <vector>

namespace {

using purchases_test::PurchaseScene;

struct PayInPoint {
  eng::Ref<game::MachineBuy> point;
  eng::Image* fill = nullptr;
  eng::Text* label = nullptr;
  eng::AudioSource* collect = nullptr;
  eng::AudioSource* done = nullptr;
  eng::GameObject* machine = nullptr;
};

PayInPoint BuildPoint(PurchaseScene& s, int cost) {
  PayInPoint p;
  auto& object = s.PointObject("MachineBuy");
  auto& fillObject = s.scene.CreateObject("Fill", &object);
  p.fill = &fillObject.AddComponent<eng::Image>();
  p.label = &s.scene.CreateObject("Price", &object).AddComponent<eng::Text>();
  p.collect = &s.Sound("CollectSound");
  p.done = &s.Sound("CashRegister");
  p.machine = &s.scene.CreateObject("Machine");
  p.machine->SetActive(false);
  auto& buy = object.AddComponent<game::MachineBuy>();
  buy.moneyManager = *s.wallet;
  buy.MonyCollectSound = *p.collect;
  buy.CashRegisterSound = *p.done;
  buy.cost = cost;
  buy.priceDisplay = *p.label;
  buy.imageRectTransform = fillObject;
  buy.playerTransform = *s.player;
  buy.machine = *p.machine;
  p.point = buy;
  return p;
}

bool Completed(const PayInPoint& p) { return !p.point->Owner().IsActive(); }

// The money a burst takes in each frame, with the fixed step as long as the frame.
struct BurstCase {
  const char* name;
  int cost;
  int wallet;
  std::vector<int> takenPerFrame;
  bool completes;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }


class BurstSteps : public testing::TestWithParam<BurstCase> {};

TEST_P(BurstSteps, TakeMoneyInProportionToTheTimeElapsed) {
  const BurstCase& c = GetParam();
  PurchaseScene s(c.wallet);
  s.scene.time.fixedDeltaTime = 0.125f;
  PayInPoint p = BuildPoint(s, c.cost);
  s.Run(1, 0.125f);  // the player enters; the burst starts at the next physics step

  std::vector<int> taken;
  for (size_t i = 0; i < c.takenPerFrame.size(); ++i) {
    const int before = s.wallet->playerMoney;
    EXPECT_FALSE(Completed(p)) << "completed before frame " << i;
    s.Run(1, 0.125f);
    taken.push_back(before - s.wallet->playerMoney);
  }
  EXPECT_EQ(taken, c.takenPerFrame);
  EXPECT_EQ(Completed(p), c.completes);
  EXPECT_EQ(p.point->RemainingCost(), c.completes ? 0 : c.cost - (c.wallet < c.cost ? c.wallet : c.cost));

  // Nothing more is taken afterwards.
  const int after = s.wallet->playerMoney;
  s.Run(8, 0.125f);
  EXPECT_EQ(s.wallet->playerMoney, after);
}

INSTANTIATE_TEST_SUITE_P(
    PayIn, BurstSteps,
    testing::Values(
        // Products 1.25, 2.5, 3.75, 5: targets 1, 2, 4, 5; the last coin completes the point.
        BurstCase{"WholePrice", 5, 100, {1, 1, 2, 1}, true},
        // 0.25 and exactly 0.5 both round to 0: the single coin goes once elapsed passes 0.25 s.
        BurstCase{"LastCoin", 1, 100, {0, 0, 1}, true},
        // The wallet holds less than the price: the burst empties it and the point waits.
        BurstCase{"ShortWallet", 10, 5, {1, 1, 2, 1}, false}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST(PayInPoint, AFrameOfHalfASecondPaysTheWholeBurstAtOnce) {
  PurchaseScene s(1000);
  s.scene.time.fixedDeltaTime = 0.5f;
  PayInPoint p = BuildPoint(s, 300);
  eng::LogCapture log;
  s.Run(1, 0.5f);
  s.Run(1, 0.5f);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 700);
  EXPECT_TRUE(p.machine->IsActive());
  // Paid in full in the burst's first step: no coins are sent from a point that is off.
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
}

// A purchase may change the staff, so the restaurant's earning rate is measured anew from
// it: a minute after the start the rate kept from the save would be replaced by the one
// measured (0 here), but a purchase 50 s in keeps the old one a minute longer.
TEST(PayInPoint, APaidPointStartsANewMeasureOfTheStaffsEarnings) {
  PurchaseScene s(1000);
  auto& away = s.scene.CreateObject("Away").AddComponent<game::AwayEarnings>();
  away.RestoreRatePerHour(600);
  s.PlacePlayer(PurchaseScene::kOutside);
  PayInPoint p = BuildPoint(s, 300);
  s.Run(2500, 0.02f);
  s.PlacePlayer(PurchaseScene::kInside);
  for (int i = 0; i < 500 && !Completed(p); ++i) s.Run(1, 0.02f);
  ASSERT_TRUE(Completed(p));
  const double paid = s.scene.time.time;
  s.Run(static_cast<int>((paid + 59.0 - s.scene.time.time) / 0.02), 0.02f);
  EXPECT_EQ(away.RatePerHour(), 600) << "59 s after the purchase";
  s.Run(150, 0.02f);
  EXPECT_EQ(away.RatePerHour(), 0) << "a minute after it, nothing was served without the cook";
}

TEST(PayInPoint, AnEmptyWalletStartsNothing) {
  PurchaseScene s(0);
  PayInPoint p = BuildPoint(s, 800);
  s.Run(100, 0.02f);
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(p.collect->PlayCount(), 0);
  EXPECT_EQ(p.point->RemainingCost(), 800);
  EXPECT_EQ(p.label->text, "800");
  EXPECT_FLOAT_EQ(p.fill->fillAmount, 0.0f);
}

class FreeOrNegativeCost : public testing::TestWithParam<int> {};

TEST_P(FreeOrNegativeCost, NeverStartsNorCompletes) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, GetParam());
  s.Run(100, 0.02f);
  EXPECT_FALSE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 1000);
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(p.label->text, game::MoneyManager::FormatMoneyDisplay(GetParam()));
  EXPECT_FLOAT_EQ(p.fill->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PayIn, FreeOrNegativeCost, testing::Values(0, -5));

TEST(PayInPoint, ASpentBurstWaitsForTheNextStillnessAfterSteering) {
  PurchaseScene s(300);
  PayInPoint p = BuildPoint(s, 800);
  s.Run(50, 0.02f);
  EXPECT_EQ(s.wallet->playerMoney, 0);
  EXPECT_EQ(p.point->RemainingCost(), 500);
  EXPECT_EQ(p.label->text, "500");
  EXPECT_FLOAT_EQ(p.fill->fillAmount, 1.0f - 500.0f / 800.0f);

  // Money that arrives while the player keeps still starts no new burst.
  s.wallet->AddMoney(1000);
  s.Run(50, 0.02f);
  EXPECT_EQ(s.wallet->playerMoney, 1000);

  // A touch of the stick and a still player again: the rest is paid.
  s.Steer(true);
  s.Run(3, 0.02f);
  s.Steer(false);
  s.Run(50, 0.02f);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 500);
}

TEST(PayInPoint, SteeringStopsTheBurstButNotTheCoinsInTheAir) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 800);
  s.Run(10, 0.02f);
  EXPECT_GT(s.CoinsOut(), 0);
  s.Steer(true);
  s.Run(2, 0.02f);  // the stick reading reaches the point one frame later
  const int paid = 1000 - s.wallet->playerMoney;
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, 800);

  s.Run(60, 0.02f);
  EXPECT_EQ(1000 - s.wallet->playerMoney, paid);
  EXPECT_EQ(p.point->RemainingCost(), 800 - paid);
  EXPECT_EQ(p.label->text, game::MoneyManager::FormatMoneyDisplay(800 - paid));
  // The launcher ran on: all eight coins flew, four of them with the collect sound, and
  // all are back in the pool.
  EXPECT_EQ(p.collect->PlayCount(), 5);
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(p.point->CoinsInFlight(), 0u);

  // Keeping still again starts a fresh burst with its own coins and sound.
  s.Steer(false);
  s.Run(4, 0.02f);
  EXPECT_GT(s.CoinsOut(), 0);
  s.Run(60, 0.02f);
  EXPECT_EQ(p.collect->PlayCount(), 10);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 200);
}

TEST(PayInPoint, LeavingAndComingBackNeverChargesMoreThanThePrice) {
  PurchaseScene s(5000);
  PayInPoint p = BuildPoint(s, 800);
  for (int visit = 0; visit < 6; ++visit) {
    s.Run(6, 0.02f);
    s.PlacePlayer(PurchaseScene::kOutside);
    s.Run(2, 0.02f);
    EXPECT_EQ(5000 - s.wallet->playerMoney, 800 - p.point->RemainingCost());
    s.PlacePlayer(PurchaseScene::kInside);
  }
  EXPECT_GT(p.point->RemainingCost(), 0);
  // Six bursts, each with its own coins and its own sounds.
  s.Run(60, 0.02f);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 4200);
  EXPECT_EQ(p.collect->PlayCount(), 7 * 5);
  EXPECT_EQ(s.CoinsOut(), 0);
}

TEST(PayInPoint, EachBurstSendsItsCoinsFromThePlayerOntoThePoint) {
  // Frames of a sixty-fourth of a second: a coin leaves every fourth frame.
  constexpr float kFrame = 1.0f / 64.0f;
  PurchaseScene s(300);
  s.scene.time.fixedDeltaTime = kFrame;
  PayInPoint p = BuildPoint(s, 800);
  p.point->Owner().transform.SetPosition({1.0f, 0.0f, 0.0f});
  s.PlacePlayer({-1.0f, 0.0f, 0.0f});
  s.Run(2, kFrame);
  // The first coin leaves from the player and climbs on its way to the point.
  ASSERT_EQ(s.CoinsOut(), 1);
  eng::GameObject* first = nullptr;
  for (eng::GameObject* o : s.scene.Roots())
    if (o->Name() == "Coin" && o->IsActive()) first = o;
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->transform.Position().x, -1.0f, 1e-4f);
  s.Run(12, kFrame);
  EXPECT_GT(first->transform.Position().y, 1.0f);

  // The eighth coin leaves seven sixteenths of a second after the first, before the first
  // has landed; each goes back to the pool when its half-second flight is over.
  int most = 0;
  for (int i = 0; i < 60; ++i) {
    s.Run(1, kFrame);
    most = std::max(most, s.CoinsOut());
  }
  EXPECT_EQ(most, 8);
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(p.point->CoinsInFlight(), 0u);
  EXPECT_EQ(p.collect->PlayCount(), 5);
}

TEST(PayInPoint, CompletionReturnsEveryCoinInTheAir) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 40);
  s.Run(20, 0.02f);
  ASSERT_FALSE(Completed(p));
  ASSERT_GT(p.point->CoinsInFlight(), 0u);
  s.Run(10, 0.02f);
  ASSERT_TRUE(Completed(p));
  EXPECT_EQ(s.CoinsOut(), 0);
  EXPECT_EQ(p.point->CoinsInFlight(), 0u);

  // None of them moves on afterwards.
  std::vector<std::pair<eng::GameObject*, eng::Vec3>> coins;
  for (eng::GameObject* o : s.scene.Roots())
    if (o->Name() == "Coin") coins.emplace_back(o, o->transform.Position());
  s.Run(30, 0.02f);
  for (auto& [coin, where] : coins) {
    EXPECT_FALSE(coin->IsActive());
    EXPECT_EQ(coin->transform.Position(), where);
  }
}

TEST(PayInPoint, ADestroyedPointReturnsItsCoins) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 800);
  s.Run(15, 0.02f);
  ASSERT_GT(s.CoinsOut(), 0);
  s.scene.DestroyNow(p.point->Owner());
  EXPECT_EQ(s.CoinsOut(), 0);
  s.Run(30, 0.02f);
  EXPECT_EQ(s.CoinsOut(), 0);
}

TEST(PayInPoint, WithoutCoinsMoneyStillFlowsAndTheSoundPlaysOnce) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 800);
  p.point->numberOfMoneyPrefabs = 0;
  s.Run(40, 0.02f);
  EXPECT_EQ(s.wallet->playerMoney, 200);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(p.collect->PlayCount(), 1);
  EXPECT_EQ(s.CoinsOut(), 0);
}

// A point built by code without one of the references it needs: it takes no money, tells
// which one once, and never completes (it would have no sound to ring or nowhere to fly).
struct MissingReference {
  const char* field;
  void (*clear)(game::MachineBuy&);
};

void PrintTo(const MissingReference& m, std::ostream* out) { *out << m.field; }

class PayInPointMissing : public testing::TestWithParam<MissingReference> {};

TEST_P(PayInPointMissing, TakesNoMoneyAndSaysSoOnce) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 800);
  GetParam().clear(*p.point);
  eng::LogCapture log;
  s.Run(100, 0.02f);
  EXPECT_FALSE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 1000);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, std::string("MachineBuy on 'MachineBuy' has no ") + GetParam().field), 1);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(
    PayIn, PayInPointMissing,
    testing::Values(MissingReference{"moneyManager", [](game::MachineBuy& b) { b.moneyManager.Reset(); }},
                    MissingReference{"CashRegisterSound", [](game::MachineBuy& b) { b.CashRegisterSound.Reset(); }},
                    MissingReference{"imageRectTransform", [](game::MachineBuy& b) { b.imageRectTransform.Reset(); }},
                    MissingReference{"playerTransform", [](game::MachineBuy& b) { b.playerTransform.Reset(); }}),
    [](const auto& info) { return std::string(info.param.field); });

// What was paid into a point before the game was closed stays paid: each frame of a
// burst saves the wallet and the point's remaining cost together, and the next launch asks
// only the rest, with the label and the fill showing it from the first frame.
TEST(PayInPoint, APaymentGoesOnAfterARestart) {
  std::string file;
  {
    PurchaseScene s(300);
    PayInPoint p = BuildPoint(s, 800);
    purchases_test::SaveSetup save(s, s.Machine("Grill"));
    save.Track(p.point->Owner());
    s.Run(50, 0.02f);
    ASSERT_EQ(p.point->RemainingCost(), 500);
    file = save.Text();
    EXPECT_EQ(save.File()["playerMoney"], 0);
    EXPECT_EQ(save.File()["payPoints"],
              nlohmann::json::parse(R"([{"objectId": "MachineBuy", "remainingCost": 500}])"));
  }
  // The point is off in the scene until the load switches it on, as a point that an
  // earlier purchase opened.
  PurchaseScene s(0);
  PayInPoint p = BuildPoint(s, 800);
  purchases_test::SaveSetup save(s, s.Machine("Grill"));
  p.point->Owner().SetActive(false);
  save.Track(p.point->Owner());
  save.Put(file);
  s.Run(1, 0.02f);
  ASSERT_TRUE(p.point->Owner().IsActive());
  EXPECT_EQ(p.point->RemainingCost(), 500);
  EXPECT_EQ(p.label->text, "500");
  EXPECT_FLOAT_EQ(p.fill->fillAmount, 0.375f);
  s.wallet->AddMoney(1000);
  s.PlacePlayer(PurchaseScene::kOutside);
  s.Run(3, 0.02f);
  s.PlacePlayer(PurchaseScene::kInside);
  s.Run(50, 0.02f);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 500);
}

// Saved in the frame the last coin went in, before the reward: the next launch hands the
// reward over without asking for more money.
TEST(PayInPoint, APointSavedFullyPaidHandsOverAfterTheLoad) {
  PurchaseScene s(0);
  PayInPoint p = BuildPoint(s, 800);
  purchases_test::SaveSetup save(s, s.Machine("Grill"));
  save.Put(R"({"payPoints": [{"objectId": "MachineBuy", "remainingCost": 0}]})");
  s.PlacePlayer(PurchaseScene::kOutside);
  s.Run(3, 0.02f);
  EXPECT_TRUE(Completed(p));
  EXPECT_TRUE(p.machine->IsActive());
  EXPECT_EQ(p.done->PlayCount(), 1);
}

// The camera shows the machine a payment buys; a reward that a load hands over is not shown.
TEST(PayInPoint, APurchaseIsShownAHandOverAfterALoadIsNot) {
  for (const bool afterLoad : {false, true}) {
    PurchaseScene s(afterLoad ? 0 : 1000);
    PayInPoint p = BuildPoint(s, afterLoad ? 800 : 40);
    p.machine->transform.SetPosition({6.0f, 0.0f, 6.0f});
    eng::GameObject& eye = s.scene.CreateObject("Camera");
    eye.transform.SetPosition({0.0f, 10.0f, -8.0f});
    const eng::Camera& lens = eye.AddComponent<eng::Camera>();
    eye.AddComponent<game::CameraMovement>()._player = *s.player;
    std::optional<purchases_test::SaveSetup> save;
    if (afterLoad) {
      save.emplace(s, s.Machine("Grill"));
      save->Put(R"({"payPoints": [{"objectId": "MachineBuy", "remainingCost": 0}]})");
      s.PlacePlayer(PurchaseScene::kOutside);
    }
    bool shown = false;
    for (int i = 0; i < 60; ++i) {
      s.Run(1, 0.02f);
      shown = shown || lens.shownShift != eng::Vec3(0.0f);
    }
    ASSERT_TRUE(Completed(p)) << afterLoad;
    EXPECT_EQ(shown, !afterLoad) << (afterLoad ? "handed over after a load" : "bought");
  }
}

// A saved payment larger than the price (the price went down since) asks the price.
TEST(PayInPoint, ASavedRemainderAboveThePriceAsksThePrice) {
  PurchaseScene s(0);
  PayInPoint p = BuildPoint(s, 800);
  purchases_test::SaveSetup save(s, s.Machine("Grill"));
  save.Put(R"({"payPoints": [{"objectId": "MachineBuy", "remainingCost": 5000}]})");
  s.Run(1, 0.02f);
  EXPECT_EQ(p.point->RemainingCost(), 800);
  EXPECT_FLOAT_EQ(p.fill->fillAmount, 0.0f);
}

TEST(PayInPoint, WithoutTheMoneyPoolThePriceIsPaidWithNoCoinAndToldOnce) {
  PurchaseScene s(1000);
  PayInPoint p = BuildPoint(s, 800);
  s.Run(1, 0.02f);  // the pool fills itself at creation
  s.scene.DestroyNow(game::MoneyPool::Instance->Owner());
  eng::LogCapture log;
  s.Run(100, 0.02f);
  EXPECT_TRUE(Completed(p));
  EXPECT_EQ(s.wallet->playerMoney, 200);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "MachineBuy on 'MachineBuy' has no money pool"), 1);
}

}  // namespace
