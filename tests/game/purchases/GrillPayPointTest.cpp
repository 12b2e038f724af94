// The grill's purchase and upgrade points: stillness, the payment run, its coins, the
// last step and what each point hands over. Frames are a fiftieth of a second, so every
// frame has one physics step and one payment step.
#include "PurchaseScene.h"

#include "engine/core/Log.h"
#include "game/effects/ScaleObject.h"
#include "game/money/ObjectPoolManager.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/BurgerGrillUpgrade.h"

#include <vector>

namespace {

using purchases_test::PurchaseScene;

constexpr float kFrame = 0.02f;
constexpr int kCoinPool = 10;

enum class Kind { Purchase, Upgrade };

struct GrillPoint {
  eng::Ref<game::GrillPayPoint> point;
  eng::GameObject* object = nullptr;
  eng::Rect* bar = nullptr;
  eng::Text* label = nullptr;
  eng::AudioSource* deduct = nullptr;
  eng::AudioSource* done = nullptr;
  eng::GameObject* grill = nullptr;         // purchase
  game::ObjectPoolManager* pool = nullptr;  // purchase
  game::BurgerMaker* maker = nullptr;       // upgrade
  eng::GameObject* next = nullptr;          // upgrade
};

void Common(PurchaseScene& s, GrillPoint& g, game::GrillPayPoint& point) {
  point.moneyManager = *s.wallet;
  point.priceText = *g.label;
  point.uiImageTransform = *g.bar;
  point.moneyDeductSound = *g.deduct;
  point.playerTransform = *s.player;
  g.point = point;
}

GrillPoint Build(PurchaseScene& s, Kind kind, int price) {
  GrillPoint g;
  g.object = &s.PointObject(kind == Kind::Purchase ? "GrillPurchase" : "GrillUpgrade");
  // The label and the bar outlive the purchase point, which removes itself.
  g.bar = &s.scene.CreateObject("FillBar").AddComponent<eng::Rect>();
  g.bar->size = {30.0f, 0.0f};
  g.bar->anchoredPosition = {7.0f, -440.8f};
  g.label = &s.scene.CreateObject("Price").AddComponent<eng::Text>();
  g.deduct = &s.Sound("DeductSound");
  g.done = &s.Sound("DoneSound");
  if (kind == Kind::Purchase) {
    g.grill = &s.scene.CreateObject("Grill");
    g.grill->SetActive(false);
    auto& coin = s.scene.CreateObject("GrillCoin", &s.scene.Templates());
    g.pool = &s.scene.CreateObject("CoinPool").AddComponent<game::ObjectPoolManager>();
    g.pool->objectPrefab = coin;
    g.pool->initialPoolSize = kCoinPool;
    auto& point = g.object->AddComponent<game::BurgerGrillPurchase>();
    point.burgerGrill = *g.grill;
    point.purchaseCompleteSound = *g.done;
    point.poolManager = *g.pool;
    point.grillPrice = price;
    Common(s, g, point);
  } else {
    g.maker = &s.Machine("Grill");
    g.maker->Owner().AddComponent<game::ScaleObject>();
    g.next = &s.scene.CreateObject("NextUpgrade");
    g.next->SetActive(false);
    auto& coin = s.scene.CreateObject("UpgradeCoin", &s.scene.Templates());
    auto& point = g.object->AddComponent<game::BurgerGrillUpgrade>();
    point.upgradeCompleteSound = *g.done;
    point.moneyPrefab = coin;
    point.burgerMaker = *g.maker;
    point.scaleEffect = *g.maker->Owner().GetComponent<game::ScaleObject>();
    point.nextUpgradeObject = *g.next;
    point.upgradeCost = price;
    Common(s, g, point);
  }
  return g;
}

// Done: the purchase point is gone, the upgrade point is switched off.
bool Completed(const GrillPoint& g) { return !g.point || !g.point->Owner().IsActive(); }

// Steps frames until a payment runs; returns how many it took (`limit` if none did).
int FramesUntilPaying(PurchaseScene& s, const GrillPoint& g, int limit) {
  for (int i = 1; i <= limit; ++i) {
    s.Run(1, kFrame);
    if (g.point->IsPaying()) return i;
  }
  return limit;
}

int RootCount(const eng::Scene& scene, const std::string& name) {
  int n = 0;
  for (const eng::GameObject* o : scene.Roots())
    if (o->Name() == name) ++n;
  return n;
}

TEST(GrillPayPoint, StepAmountsArePrecomputedSlicesOfThePrice) {
  struct Case {
    Kind kind;
    int price;
    int step;
  };
  const Case cases[] = {
      {Kind::Purchase, 49000, 245}, {Kind::Purchase, 501, 3}, {Kind::Purchase, 500, 1}, {Kind::Purchase, 400, 1},
      {Kind::Purchase, 1, 1},       {Kind::Purchase, 0, 0},   {Kind::Upgrade, 10000, 50}, {Kind::Upgrade, 500, 3},
      {Kind::Upgrade, 100, 1},      {Kind::Upgrade, 49000, 245},
  };
  for (const Case& c : cases) {
    const int step = c.kind == Kind::Purchase ? game::BurgerGrillPurchase().CalculateDeductionAmount(c.price)
                                              : game::BurgerGrillUpgrade().CalculateDeductionAmount(c.price);
    EXPECT_EQ(step, c.step) << (c.kind == Kind::Purchase ? "purchase " : "upgrade ") << c.price;
  }
}

TEST(BurgerGrillPurchase, ADefaultRunTakesTwoHundredStepsAndSendsTenCoins) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Purchase, 49000);
  s.Run(1, kFrame);
  EXPECT_EQ(g.label->text, "49K");
  const int start = FramesUntilPaying(s, g, 60);
  // A second of stillness: fifty physics steps after the one that entered.
  EXPECT_GE(start, 50);
  EXPECT_LE(start, 52);

  std::vector<int> taken{60000 - s.wallet->playerMoney};
  std::vector<int> coinSteps;
  int step = 1;
  if (g.deduct->PlayCount() > 0) coinSteps.push_back(step);
  while (!Completed(g) && step < 400) {
    const int money = s.wallet->playerMoney;
    const int plays = g.deduct->PlayCount();
    s.Run(1, kFrame);
    ++step;
    if (s.wallet->playerMoney != money) taken.push_back(money - s.wallet->playerMoney);
    if (g.deduct->PlayCount() != plays) coinSteps.push_back(step);
  }
  EXPECT_EQ(step, 201);  // one step after the price reached 0
  EXPECT_EQ(taken, std::vector<int>(200, 245));
  EXPECT_EQ(coinSteps, (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 99, 110}));
  EXPECT_EQ(s.wallet->playerMoney, 11000);
  EXPECT_TRUE(g.grill->IsActive());
  EXPECT_EQ(g.done->PlayCount(), 1);
  EXPECT_EQ(g.label->text, "0");
  EXPECT_FLOAT_EQ(g.bar->size.y, 100.0f);
  EXPECT_FLOAT_EQ(g.bar->anchoredPosition.y, 0.0f);
  EXPECT_FLOAT_EQ(g.bar->size.x, 30.0f);
  EXPECT_FLOAT_EQ(g.bar->anchoredPosition.x, 7.0f);

  // Every coin was lent by the pool, landed on the point and went back a second later.
  EXPECT_EQ(g.pool->IdleCount(), static_cast<size_t>(kCoinPool));
  EXPECT_EQ(RootCount(s.scene, "GrillCoin"), kCoinPool);
  for (const eng::GameObject* o : s.scene.Roots()) {
    if (o->Name() != "GrillCoin") continue;
    EXPECT_FALSE(o->IsActive());
    EXPECT_EQ(o->transform.Position(), eng::Vec3(0.0f));
  }
}

TEST(GrillPayPoint, TheFillBarRisesWithTheSharePaid) {
  struct Case {
    Kind kind;
    int price;
    float offset;
  };
  for (const Case& c : {Case{Kind::Purchase, 49000, 440.8f}, Case{Kind::Upgrade, 10000, 202.9f}}) {
    PurchaseScene s(100000);
    GrillPoint g = Build(s, c.kind, c.price);
    FramesUntilPaying(s, g, 60);
    s.Run(99, kFrame);  // a hundred steps: half the price
    EXPECT_EQ(g.point->AmountToDeduct(), c.price / 2);
    EXPECT_FLOAT_EQ(g.bar->size.y, 50.0f);
    EXPECT_NEAR(g.bar->anchoredPosition.y, 0.5f * c.offset - c.offset, 1e-3f);
    EXPECT_FLOAT_EQ(g.bar->size.x, 30.0f);
    EXPECT_FLOAT_EQ(g.bar->anchoredPosition.x, 7.0f);
  }
}

TEST(GrillPayPoint, TheFillBarKeepsTheScenesLookUntilTheFirstStepOfARun) {
  for (const Kind kind : {Kind::Purchase, Kind::Upgrade}) {
    PurchaseScene s(100000);
    GrillPoint g = Build(s, kind, 10000);
    // A bar the scene shows half full, away from both ends of the rise.
    g.bar->size = {30.0f, 55.0f};
    g.bar->anchoredPosition = {7.0f, -12.5f};
    s.Run(1, kFrame);
    EXPECT_EQ(g.label->text, "10K");
    EXPECT_FLOAT_EQ(g.bar->size.y, 55.0f);
    EXPECT_FLOAT_EQ(g.bar->anchoredPosition.y, -12.5f);
    // The first step of the run shows what it paid.
    FramesUntilPaying(s, g, 60);
    EXPECT_LT(g.bar->size.y, 55.0f);
    EXPECT_NE(g.bar->anchoredPosition.y, -12.5f);
  }
}

TEST(GrillPayPoint, APlayerOnTheMoveStartsNothing) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Purchase, 49000);
  for (int i = 0; i < 150; ++i) {
    s.PlacePlayer({(i % 2) ? 0.2f : -0.2f, 0.0f, 0.0f});
    s.Run(1, kFrame);
  }
  EXPECT_FALSE(g.point->IsPaying());
  EXPECT_EQ(s.wallet->playerMoney, 60000);
  // Once the player stops, the full second of stillness counts from there.
  const int start = FramesUntilPaying(s, g, 60);
  EXPECT_GE(start, 50);
  EXPECT_LE(start, 52);
}

TEST(GrillPayPoint, LeavingBeforeASecondOfStillnessStartsNothing) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Purchase, 49000);
  s.Run(48, kFrame);
  s.PlacePlayer(PurchaseScene::kOutside);
  s.Run(100, kFrame);
  EXPECT_FALSE(g.point->IsPaying());
  EXPECT_EQ(s.wallet->playerMoney, 60000);
}

TEST(GrillPayPoint, WalkingAboutInsideDoesNotDisturbARun) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Purchase, 49000);
  FramesUntilPaying(s, g, 60);
  for (int i = 0; i < 30; ++i) {
    const int money = s.wallet->playerMoney;
    s.PlacePlayer({(i % 2) ? 0.5f : -0.5f, 0.0f, 0.0f});
    s.Run(1, kFrame);
    EXPECT_EQ(money - s.wallet->playerMoney, 245);
  }
}

TEST(GrillPayPoint, LeavingStopsTheRunAndAComebackGoesOnFromWhatIsLeft) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Purchase, 49000);
  FramesUntilPaying(s, g, 60);
  s.Run(19, kFrame);  // twenty steps
  s.PlacePlayer(PurchaseScene::kOutside);
  s.Run(1, kFrame);
  EXPECT_FALSE(g.point->IsPaying());
  const int left = g.point->AmountToDeduct();
  EXPECT_EQ(left, 49000 - 20 * 245);  // the physics step of the leaving frame comes before its payment step
  const float bar = g.bar->size.y;
  const std::string label = g.label->text;
  s.Run(100, kFrame);
  EXPECT_EQ(g.point->AmountToDeduct(), left);
  EXPECT_EQ(s.wallet->playerMoney, 60000 - (49000 - left));
  EXPECT_EQ(g.bar->size.y, bar);
  EXPECT_EQ(g.label->text, label);

  s.PlacePlayer(PurchaseScene::kInside);
  const int start = FramesUntilPaying(s, g, 60);
  EXPECT_GE(start, 50);
  s.Run(300, kFrame);
  EXPECT_TRUE(Completed(g));
  EXPECT_EQ(s.wallet->playerMoney, 11000);
}

// The last step of a short wallet takes what is left in it, never more; the run ends at
// the step after.
TEST(GrillPayPoint, AShortWalletIsEmptiedButNeverOverdrawn) {
  for (const Kind kind : {Kind::Purchase, Kind::Upgrade}) {
    SCOPED_TRACE(kind == Kind::Purchase ? "purchase" : "upgrade");
    PurchaseScene s(300);
    GrillPoint g = Build(s, kind, 49000);
    FramesUntilPaying(s, g, 60);
    EXPECT_EQ(s.wallet->playerMoney, 55);
    s.Run(1, kFrame);
    EXPECT_EQ(s.wallet->playerMoney, 0);
    EXPECT_TRUE(g.point->IsPaying());
    s.Run(1, kFrame);
    EXPECT_FALSE(g.point->IsPaying());
    s.Run(200, kFrame);
    EXPECT_EQ(s.wallet->playerMoney, 0);
    EXPECT_EQ(g.point->AmountToDeduct(), 49000 - 300);
    EXPECT_EQ(g.label->text, "48.7K");
  }
}

// Prices that are not a whole number of steps: the last step takes only what is left,
// so the point still completes and charges exactly its price.
struct PriceCase {
  const char* name;
  Kind kind;
  int price;
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }


class UnevenPrices : public testing::TestWithParam<PriceCase> {};

TEST_P(UnevenPrices, CompleteAndChargeExactlyThePrice) {
  const PriceCase& c = GetParam();
  PurchaseScene s(100000);
  GrillPoint g = Build(s, c.kind, c.price);
  int lowest = s.wallet->playerMoney;
  for (int i = 0; i < 600 && !Completed(g); ++i) {
    s.Run(1, kFrame);
    lowest = std::min(lowest, s.wallet->playerMoney);
  }
  EXPECT_TRUE(Completed(g));
  EXPECT_EQ(s.wallet->playerMoney, 100000 - c.price);
  EXPECT_EQ(lowest, 100000 - c.price);
  EXPECT_EQ(g.label->text, "0");
}

INSTANTIATE_TEST_SUITE_P(GrillPayPoint, UnevenPrices,
                         testing::Values(PriceCase{"Purchase1001", Kind::Purchase, 1001},
                                         PriceCase{"Purchase49001", Kind::Purchase, 49001},
                                         PriceCase{"Purchase777", Kind::Purchase, 777},
                                         PriceCase{"Upgrade10001", Kind::Upgrade, 10001},
                                         PriceCase{"Upgrade333", Kind::Upgrade, 333}),
                         [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(GrillPayPoint, AFreeGrillNeedsOnlyStillnessAndNoMoney) {
  PurchaseScene s(0);
  GrillPoint g = Build(s, Kind::Purchase, 0);
  s.Run(45, kFrame);
  EXPECT_FALSE(Completed(g));
  s.Run(10, kFrame);
  EXPECT_TRUE(Completed(g));
  EXPECT_TRUE(g.grill->IsActive());
  EXPECT_EQ(s.wallet->playerMoney, 0);
}

TEST(GrillPayPoint, ANegativePriceNeverCompletes) {
  PurchaseScene s(1000);
  GrillPoint g = Build(s, Kind::Purchase, -5);
  s.Run(300, kFrame);
  EXPECT_FALSE(Completed(g));
  EXPECT_FALSE(g.point->IsPaying());
  EXPECT_FALSE(g.grill->IsActive());
  EXPECT_EQ(s.wallet->playerMoney, 1000);
  EXPECT_EQ(g.label->text, "-5");
}

// A run that finds the wallet empty ends in its first step and leaves no handle behind,
// so the point can start again: the purchase point after another second of stillness,
// the upgrade point at once.
TEST(GrillPayPoint, ARunThatEndsInItsFirstStepLeavesNoHandle) {
  struct Case {
    Kind kind;
    int minFrames, maxFrames;
  };
  for (const Case& c : {Case{Kind::Purchase, 10, 52}, Case{Kind::Upgrade, 1, 1}}) {
    PurchaseScene s(0);
    GrillPoint g = Build(s, c.kind, 10000);
    s.Run(120, kFrame);
    EXPECT_FALSE(g.point->IsPaying());
    EXPECT_EQ(g.point->AmountToDeduct(), 10000);

    s.wallet->AddMoney(20000);
    int frames = 0;
    while (s.wallet->playerMoney == 20000 && frames < 200) {
      s.Run(1, kFrame);
      ++frames;
    }
    EXPECT_GE(frames, c.minFrames) << (c.kind == Kind::Purchase ? "purchase" : "upgrade");
    EXPECT_LE(frames, c.maxFrames) << (c.kind == Kind::Purchase ? "purchase" : "upgrade");
    EXPECT_TRUE(g.point->IsPaying());
  }
}

TEST(BurgerGrillUpgrade, MakesTheGrillFasterAndLargerAndOpensTheNextUpgrade) {
  struct Case {
    int interval;
    int expected;
    int capacity = 2;  // an upgrade never takes it past what a machine holds
    int capacityAfter = 3;
  };
  constexpr int kMost = game::BurgerMaker::kLargestCapacity;
  for (const Case& c : {Case{12, 11}, Case{2, 1}, Case{1, 1}, Case{12, 11, kMost, kMost}}) {
    PurchaseScene s(20000);
    GrillPoint g = Build(s, Kind::Upgrade, 10000);
    g.maker->spawnInterval = c.interval;
    g.maker->maxBurgers = c.capacity;
    s.Run(300, kFrame);
    ASSERT_TRUE(Completed(g));
    EXPECT_EQ(g.maker->spawnInterval, c.expected);
    EXPECT_EQ(g.maker->maxBurgers, c.capacityAfter);
    EXPECT_TRUE(g.next->IsActive());
    EXPECT_EQ(g.done->PlayCount(), 1);
    EXPECT_EQ(s.wallet->playerMoney, 10000);
    EXPECT_FALSE(g.object->IsActive());
    // Completed about a second ago: the grill's pulse is near its first peak.
    EXPECT_GT(g.maker->Owner().transform.LocalScale().x, 1.5f);
  }
}

TEST(BurgerGrillUpgrade, ItsCoinsAreMadeForTheFlightAndGoneASecondLater) {
  PurchaseScene s(20000);
  GrillPoint g = Build(s, Kind::Upgrade, 10000);
  FramesUntilPaying(s, g, 60);
  int made = 0;
  int most = 0;
  int previous = 0;
  for (int i = 0; i < 300; ++i) {
    s.Run(1, kFrame);
    const int now = RootCount(s.scene, "UpgradeCoin");
    if (now > previous) made += now - previous;
    previous = now;
    most = std::max(most, now);
  }
  EXPECT_TRUE(Completed(g));
  EXPECT_EQ(made, 10);
  EXPECT_EQ(most, 5);  // one coin every eleven frames, each kept for fifty
  EXPECT_EQ(RootCount(s.scene, "UpgradeCoin"), 0);
}

// A grill point built by code without a reference it needs takes no money and tells which
// one once. Without the player, a purchase point that borrows coins still takes the price
// but sends no coin.
TEST(GrillPayPoint, AMissingReferenceIsToldOnceAndLosesNoMoney) {
  struct Case {
    Kind kind;
    const char* field;
    void (*clear)(game::GrillPayPoint&);
    bool pays;
  };
  const Case cases[] = {
      {Kind::Purchase, "moneyManager", [](game::GrillPayPoint& p) { p.moneyManager.Reset(); }, false},
      {Kind::Upgrade, "moneyManager", [](game::GrillPayPoint& p) { p.moneyManager.Reset(); }, false},
      {Kind::Purchase, "priceText", [](game::GrillPayPoint& p) { p.priceText.Reset(); }, false},
      {Kind::Upgrade, "uiImageTransform", [](game::GrillPayPoint& p) { p.uiImageTransform.Reset(); }, false},
      {Kind::Purchase, "burgerGrill",
       [](game::GrillPayPoint& p) { static_cast<game::BurgerGrillPurchase&>(p).burgerGrill.Reset(); }, false},
      {Kind::Upgrade, "burgerMaker",
       [](game::GrillPayPoint& p) { static_cast<game::BurgerGrillUpgrade&>(p).burgerMaker.Reset(); }, false},
      {Kind::Purchase, "playerTransform", [](game::GrillPayPoint& p) { p.playerTransform.Reset(); }, true},
  };
  for (const Case& c : cases) {
    const std::string type = c.kind == Kind::Purchase ? "BurgerGrillPurchase" : "BurgerGrillUpgrade";
    SCOPED_TRACE(type + " without " + c.field);
    PurchaseScene s(20000);
    GrillPoint g = Build(s, c.kind, 1000);
    const std::string object = g.object->Name();  // the purchase point removes itself
    c.clear(*g.point);
    eng::LogCapture log;
    s.Run(400, kFrame);
    EXPECT_EQ(Completed(g), c.pays);
    EXPECT_EQ(s.wallet->playerMoney, c.pays ? 19000 : 20000);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, type + " on '" + object + "' has no " + c.field), 1);
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  }
}

// Coins whose return is still pending when the purchase point removes itself go back to
// their pool with it: none is left lying on the spot.
TEST(BurgerGrillPurchase, CoinsStillOutGoBackToThePoolWhenThePointGoes) {
  PurchaseScene s(1000);
  GrillPoint g = Build(s, Kind::Purchase, 30);  // a coin at step 11, the point done at step 31
  auto* point = static_cast<game::BurgerGrillPurchase*>(g.point.Get());
  FramesUntilPaying(s, g, 60);
  s.Run(29, kFrame);
  ASSERT_FALSE(Completed(g));
  EXPECT_EQ(point->AmountToDeduct(), 0);
  EXPECT_EQ(point->CoinsOut(), 1u);
  s.Run(1, kFrame);
  ASSERT_TRUE(Completed(g));
  EXPECT_EQ(g.pool->IdleCount(), static_cast<size_t>(kCoinPool));
  for (const eng::GameObject* o : s.scene.Roots()) {
    if (o->Name() == "GrillCoin") {
      EXPECT_FALSE(o->IsActive());
    }
  }
  s.Run(100, kFrame);
  EXPECT_EQ(g.pool->IdleCount(), static_cast<size_t>(kCoinPool)) << "and none is handed back twice";
}

// Whatever a grill point switches on or off at completion is in the save file at once.
TEST(GrillPayPoint, ACompletedPointIsSavedAtOnce) {
  {
    PurchaseScene s(1000);
    GrillPoint g = Build(s, Kind::Purchase, 100);
    purchases_test::SaveSetup save(s, s.Machine("Grill"));
    save.Track(*g.grill);
    s.Run(200, kFrame);
    ASSERT_TRUE(Completed(g));
    EXPECT_TRUE(save.SavedActive("Grill"));
  }
  PurchaseScene s(1000);
  GrillPoint g = Build(s, Kind::Upgrade, 100);
  purchases_test::SaveSetup save(s, *g.maker);
  save.Track(*g.object);
  save.Track(*g.next);
  s.Run(200, kFrame);
  ASSERT_TRUE(Completed(g));
  EXPECT_FALSE(save.SavedActive("GrillUpgrade"));
  EXPECT_TRUE(save.SavedActive("NextUpgrade"));
  EXPECT_EQ(save.SavedCapacity("burgerMachine"), 3);
}

// A launch whose save holds the grill as bought never brings its purchase point back.
TEST(BurgerGrillPurchase, APointWhoseGrillIsAlreadyThereRemovesItself) {
  PurchaseScene s(1000);
  GrillPoint g = Build(s, Kind::Purchase, 100);
  g.grill->SetActive(true);
  s.Run(2, kFrame);
  EXPECT_FALSE(g.point);
  s.Run(200, kFrame);
  EXPECT_EQ(s.wallet->playerMoney, 1000);
  EXPECT_TRUE(g.grill->IsActive());
}

// What was paid into a grill point before the game was closed stays paid: the point asks
// only the rest, and its label and fill bar show it from the first frame.
TEST(GrillPayPoint, APaymentGoesOnAfterARestart) {
  for (const Kind kind : {Kind::Purchase, Kind::Upgrade}) {
    SCOPED_TRACE(kind == Kind::Purchase ? "purchase" : "upgrade");
    std::string file;
    {
      PurchaseScene s(100000);
      GrillPoint g = Build(s, kind, 10000);
      purchases_test::SaveSetup save(s, kind == Kind::Upgrade ? *g.maker : s.Machine("Grill"));
      FramesUntilPaying(s, g, 60);
      s.Run(39, kFrame);  // forty steps of 50
      ASSERT_EQ(g.point->AmountToDeduct(), 8000);
      file = save.Text();
      ASSERT_EQ(save.File()["playerMoney"], 98000) << "the wallet and the point are saved together";
    }
    PurchaseScene s(98000);
    GrillPoint g = Build(s, kind, 10000);
    purchases_test::SaveSetup save(s, kind == Kind::Upgrade ? *g.maker : s.Machine("Grill"));
    save.Put(file);
    s.PlacePlayer(PurchaseScene::kOutside);
    s.Run(1, kFrame);
    EXPECT_EQ(g.point->AmountToDeduct(), 8000);
    EXPECT_EQ(g.label->text, "8K");
    EXPECT_FLOAT_EQ(g.bar->size.y, 20.0f);
    s.PlacePlayer(PurchaseScene::kInside);
    s.Run(300, kFrame);
    EXPECT_TRUE(Completed(g));
    EXPECT_EQ(s.wallet->playerMoney, 90000);
  }
}

// The step that pays the last coin saves; the purchase follows a step later. A game closed
// in between hands it over after the load, with the player nowhere near the point.
TEST(GrillPayPoint, APointPaidInFullBeforeARestartHandsOverItsPurchaseAfterTheLoad) {
  for (const Kind kind : {Kind::Purchase, Kind::Upgrade}) {
    SCOPED_TRACE(kind == Kind::Purchase ? "purchase" : "upgrade");
    std::string file;
    {
      PurchaseScene s(100000);
      GrillPoint g = Build(s, kind, 10000);
      purchases_test::SaveSetup save(s, kind == Kind::Upgrade ? *g.maker : s.Machine("Grill"));
      FramesUntilPaying(s, g, 60);
      for (int i = 0; i < 300 && g.point->AmountToDeduct() > 0; ++i) s.Run(1, kFrame);
      ASSERT_EQ(g.point->AmountToDeduct(), 0);
      ASSERT_FALSE(Completed(g));
      file = save.Text();
      ASSERT_EQ(save.File()["playerMoney"], 90000);
    }
    PurchaseScene s(90000);
    GrillPoint g = Build(s, kind, 10000);
    purchases_test::SaveSetup save(s, kind == Kind::Upgrade ? *g.maker : s.Machine("Grill"));
    save.Put(file);
    s.PlacePlayer(PurchaseScene::kOutside);
    s.Run(1, kFrame);
    EXPECT_EQ(save.File()["playerMoney"], 90000) << "the first save holds what was loaded";
    s.Run(1, kFrame);
    EXPECT_TRUE(Completed(g));
    EXPECT_EQ(g.done->PlayCount(), 1);
    EXPECT_EQ(s.wallet->playerMoney, 90000) << "nothing is paid twice";
    if (kind == Kind::Purchase) {
      EXPECT_TRUE(g.grill->IsActive());
    } else {
      EXPECT_EQ(g.maker->maxBurgers, 3);
      EXPECT_TRUE(g.next->IsActive());
    }
    s.Run(1, kFrame);
    EXPECT_EQ(g.done->PlayCount(), 1) << "handed over once";
  }
}

TEST(GrillPayPoint, SwitchedOffDuringARunItPaysAgainOnceThePlayerKeepsStill) {
  PurchaseScene s(60000);
  GrillPoint g = Build(s, Kind::Upgrade, 10000);
  FramesUntilPaying(s, g, 60);
  s.Run(10, kFrame);
  g.object->SetActive(false);  // ends the run; nobody gets a leave call
  s.Run(5, kFrame);
  const int wallet = s.wallet->playerMoney;
  g.object->SetActive(true);
  s.Run(60, kFrame);
  EXPECT_TRUE(g.point->IsPaying());
  EXPECT_LT(s.wallet->playerMoney, wallet);
}

}  // namespace
