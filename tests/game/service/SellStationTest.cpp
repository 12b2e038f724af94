#include "ServiceFixture.h"

namespace servicetest {
namespace {

// What happened in a frame, for the serving timeline.
struct Sample {
  double time;
  int onCounter;
  int paid;
  std::string board;
  bool boardShown;
};

class SellStationTest : public ServiceFixture {
protected:
  SellStationTest()
      : counter(AddCounter("TableBurger", Vec3(28.0f, 1.0f, 2.0f), 5)),
        orders(AddCashier()),
        station(AddStation(&counter)),
        chair(AddChair(Vec3(22.0f, 1.0f, -6.0f))),
        player(AddPlayer(kAway)) {
    scene->Step(kFrame);
  }

  // Steps until `done` holds (or `seconds` pass), sampling every frame.
  template <class F>
  void RunUntil(float seconds, F done) {
    for (long i = 0, n = std::lround(seconds / kFrame); i < n && !done(); ++i) {
      scene->Step(kFrame);
      samples.push_back({scene->time.time, counter.ItemCount(), pile->currentMoneyAmount,
                         board->GetComponent<eng::Text>()->text, board->IsActive()});
    }
  }
  void Run(float seconds) {
    RunUntil(seconds, [] { return false; });
  }
  // Puts the player at the serving spot; returns the game time of the step that sees it.
  double PlayerArrives() {
    MoveTo(player, kServingSpot);
    RunUntil(1.0f, [this] { return station.IsPlayerInTrigger(); });
    return scene->time.time;
  }
  void PlayerLeaves() {
    MoveTo(player, kAway);
    RunUntil(1.0f, [this] { return !station.IsPlayerInTrigger(); });
  }
  // Game time of the first sample where `pred` holds, or -1.
  template <class F>
  double FirstTime(F pred) const {
    for (const Sample& s : samples)
      if (pred(s)) return s.time;
    return -1.0;
  }
  int Served(const eng::LogCapture& log) const { return log.Count("Added Burger. Total: 1") + log.Count("Added Burger. Total: 2"); }

  game::TableInventory& counter;
  game::NpcOrderSystem& orders;
  game::SellStation& station;
  game::Chair& chair;
  eng::GameObject& player;
  std::vector<Sample> samples;
};

constexpr double kFrameTolerance = 3.0 / 60.0;

TEST_F(SellStationTest, TwoBurgersAreServedAndPaidWithinTwoSeconds) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  auto& inventory = *customer.GetComponent<game::NpcInventory>();
  eng::LogCapture log;
  const double arrived = PlayerArrives();
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Player entered the SellStation area."), 1);
  EXPECT_EQ(station.targetImage->sprite, "marker_active");
  RunUntil(3.0f, [&] { return customer.IsReadyToSit(); });
  ASSERT_TRUE(customer.IsReadyToSit());
  const double completed = scene->time.time;

  // The first burger leaves the counter a second after the player came, the second when
  // the first has landed, half a second later; each pays 10 when it lands.
  EXPECT_NEAR(FirstTime([](const Sample& s) { return s.onCounter == 4; }) - arrived, 1.0, kFrameTolerance);
  EXPECT_NEAR(FirstTime([](const Sample& s) { return s.paid == 10; }) - arrived, 1.5, kFrameTolerance);
  EXPECT_NEAR(FirstTime([](const Sample& s) { return s.onCounter == 3; }) - arrived, 1.5, kFrameTolerance);
  EXPECT_NEAR(completed - arrived, 2.0, kFrameTolerance);
  EXPECT_EQ(FirstTime([](const Sample& s) { return s.paid > 20; }), -1.0);
  EXPECT_EQ(pile->currentMoneyAmount, 20);
  EXPECT_EQ(counter.ItemCount(), 3);
  EXPECT_EQ(inventory.BurgerCount(), 2);
  EXPECT_EQ(log.Count("Added Burger. Total: 1"), 1);
  EXPECT_EQ(log.Count("Added Burger. Total: 2"), 1);
  EXPECT_NE(FirstTime([](const Sample& s) { return s.board == "1" && s.boardShown; }), -1.0);

  // Completion clears the order and sends the customer to the chair.
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(board->GetComponent<eng::Text>()->text, "0");
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 0);
  EXPECT_EQ(customer.CurrentChair(), &chair);
  EXPECT_FALSE(station.IsProcessingOrder());
}

TEST_F(SellStationTest, AnItemFliesAlongAnArcAndEndsInTheCustomersHands) {
  CustomerAtHead(orders, 1);
  eng::GameObject* burger = counter.Owner().transform.Child(4);
  const eng::Ref<eng::GameObject> flying(burger);
  const Vec3 start = burger->transform.Position();
  // Hand over at the burger's height: the arc then peaks halfway, half a unit up.
  station.npcTransform->transform.SetPosition(Vec3(30.0f, start.y, 0.5f));
  const Vec3 end = station.npcTransform->transform.Position();
  PlayerArrives();
  RunUntil(1.5f, [&] { return counter.ItemCount() == 4; });
  float highest = start.y;
  while (flying) {
    highest = std::max(highest, flying->transform.Position().y);
    const Vec3 now = flying->transform.Position();
    scene->Step(kFrame);
    if (!flying) {
      // Destroyed where it was last drawn: short of the hand-over point, but close.
      EXPECT_LT(FlatDistance(now, end), FlatDistance(start, end) * 0.1f);
    }
  }
  EXPECT_NEAR(highest, start.y + 0.5f, 0.01f);
}

TEST_F(SellStationTest, AnEmptyCounterIsLookedAtOnceASecond) {
  while (counter.ItemCount() > 0) scene->DestroyNow(*counter.TakeItem());
  game::NPCController& customer = CustomerAtHead(orders, 1);
  const double arrived = PlayerArrives();
  Run(1.5f);  // the pass looked at +1 and found nothing
  EXPECT_EQ(pile->currentMoneyAmount, 0);
  counter.AddItem();
  RunUntil(3.0f, [&] { return customer.IsReadyToSit(); });
  // The burger that came at +1.5 leaves at the next look, +2, and lands at +2.5.
  EXPECT_NEAR(FirstTime([](const Sample& s) { return s.paid == 10; }) - arrived, 2.5, kFrameTolerance);
  EXPECT_EQ(pile->currentMoneyAmount, 10);
}

TEST_F(SellStationTest, LeavingDuringTheDelayServesNothingAndComingBackStartsItAnew) {
  game::NPCController& customer = CustomerAtHead(orders, 1);
  eng::LogCapture log;
  PlayerArrives();
  Run(0.5f);
  PlayerLeaves();
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Player exited the SellStation area."), 1);
  EXPECT_EQ(station.targetImage->sprite, "marker");
  Run(2.0f);
  EXPECT_EQ(counter.ItemCount(), 5);
  const double back = PlayerArrives();
  RunUntil(3.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_NEAR(FirstTime([](const Sample& s) { return s.onCounter == 4; }) - back, 1.0, kFrameTolerance);
  EXPECT_EQ(pile->currentMoneyAmount, 10);
}

TEST_F(SellStationTest, LeavingAndReturningMidPassServesNoItemTwice) {
  game::Chair& spare = AddChair(Vec3(26.0f, 1.0f, -6.0f));
  while (counter.ItemCount() > 1) scene->DestroyNow(*counter.TakeItem());
  game::NPCController& customer = CustomerAtHead(orders, 2);
  eng::LogCapture log;
  PlayerArrives();
  Run(1.2f);  // the only burger is in the air
  PlayerLeaves();
  Run(2.0f);  // it lands anyway; the pass waits for the player
  EXPECT_EQ(counter.ItemCount(), 0);
  EXPECT_EQ(pile->currentMoneyAmount, 10);
  EXPECT_FALSE(customer.IsReadyToSit());

  // Back at an empty counter, away again, back again: the pass that serves this order
  // keeps looking for the second burger, and no other pass joins it.
  PlayerArrives();
  Run(2.5f);
  PlayerLeaves();
  Run(0.5f);
  PlayerArrives();
  Run(2.5f);
  for (int i = 0; i < 3; ++i) counter.AddItem();
  Run(6.0f);
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(counter.ItemCount(), 2);
  EXPECT_EQ(pile->currentMoneyAmount, 20);
  EXPECT_EQ(customer.GetComponent<game::NpcInventory>()->BurgerCount(), 2);
  EXPECT_EQ(Served(log), 2);
  // Completion ran once: one chair taken, the other still free.
  EXPECT_EQ(customer.CurrentChair(), &chair);
  EXPECT_FALSE(spare.IsReserved());
  EXPECT_FALSE(station.IsProcessingOrder());
}

// What the cook serves is never counted as the staff's own earnings (what the restaurant
// earns while the game is closed), not even an item that lands after the cook walked off.
TEST_F(SellStationTest, WhatTheCookServesIsNotCountedAsServedWithoutTheCook) {
  CustomerAtHead(orders, 2);
  PlayerArrives();
  Run(1.2f);  // the first burger is in the air
  PlayerLeaves();
  Run(1.0f);
  EXPECT_EQ(pile->currentMoneyAmount, 10);
  EXPECT_EQ(station.CoinsPaidWithoutCook(), 0);
  PlayerArrives();
  Run(2.0f);
  EXPECT_EQ(pile->currentMoneyAmount, 20);
  EXPECT_EQ(station.CoinsPaidWithoutCook(), 0);
}

TEST_F(SellStationTest, ThePassWaitingForThePlayerCarriesOnWhenTheyAreBack) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  PlayerArrives();
  Run(1.2f);
  PlayerLeaves();
  Run(2.0f);
  EXPECT_EQ(counter.ItemCount(), 4);
  const double back = PlayerArrives();
  EXPECT_TRUE(station.IsProcessingOrder());
  // No new one-second delay: the second burger leaves at once.
  RunUntil(0.2f, [&] { return counter.ItemCount() == 3; });
  EXPECT_LT(scene->time.time - back, 0.1);
  RunUntil(1.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(pile->currentMoneyAmount, 20);
}

TEST_F(SellStationTest, ThePlayerWaitingAtTheStationServesTheNextCustomerToo) {
  game::NPCController& first = CustomerAtHead(orders, 1);
  PlayerArrives();
  RunUntil(3.0f, [&] { return first.IsReadyToSit(); });
  MoveTo(first.Owner(), Vec3(22.0f, 1.5f, -4.0f));
  Run(0.2f);
  game::NPCController& second = CustomerAtHead(orders, 2);
  RunUntil(4.0f, [&] { return second.IsReadyToSit(); });
  EXPECT_TRUE(second.IsReadyToSit());
  EXPECT_EQ(second.GetComponent<game::NpcInventory>()->BurgerCount(), 2);
  EXPECT_EQ(pile->currentMoneyAmount, 30);
}

TEST_F(SellStationTest, ACounterWithAnUnknownNameServesUnknownItems) {
  game::TableInventory& odd = AddCounter("Shelf", Vec3(28.0f, 1.0f, -2.0f), 3);
  station.burgerTable = &odd.Owner();
  game::NPCController& customer = CustomerAtHead(orders, 2);
  eng::LogCapture log;
  PlayerArrives();
  RunUntil(3.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Unrecognized table name: Shelf"), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Unknown item type."), 2);
  EXPECT_EQ(odd.ItemCount(), 1);
  EXPECT_EQ(pile->currentMoneyAmount, 20);
  EXPECT_FALSE(customer.GetComponent<game::NpcInventory>()->HasItems());
  // The board was never counted down.
  EXPECT_EQ(FirstTime([](const Sample& s) { return s.board == "1"; }), -1.0);
}

TEST_F(SellStationTest, CountersAreKnownByTheirNameInAnyCase) {
  struct Case {
    const char* name;
    const char* kind;
  };
  for (const Case& c : {Case{"TableBurger", "Burger"}, Case{"TABLEFRIES", "French Fries"}, Case{"tablesoda", "Soda"},
                        Case{"table soda", "Unknown"}}) {
    EXPECT_EQ(game::SellStation::DetermineItemType(scene->CreateObject(c.name)), c.kind) << c.name;
  }
}

TEST_F(SellStationTest, TheBonusDoublesThePayFromTheItemInFlight) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  PlayerArrives();
  RunUntil(1.5f, [&] { return counter.ItemCount() == 4; });
  EXPECT_EQ(pile->currentMoneyAmount, 0);
  station.ActivateBonus();
  RunUntil(2.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_EQ(pile->currentMoneyAmount, 40);
}

TEST_F(SellStationTest, TheBonusRunsTwoMinutesFromTheFirstCallAndShowsItsTime) {
  auto& timer = *station.timerText;
  station.moneyPerItem = 7;
  EXPECT_EQ(station.CurrentPayPerItem(), 7);
  const double started = scene->time.time;
  station.ActivateBonus();
  EXPECT_EQ(timer.text, "02:00");
  EXPECT_TRUE(station.bonusIndicatorObject->IsActive());
  EXPECT_EQ(station.CurrentPayPerItem(), 14);
  Run(1.0f);
  EXPECT_EQ(timer.text, "01:59");
  Run(60.0f);
  EXPECT_EQ(timer.text, "00:59");
  station.ActivateBonus();  // neither restarts nor extends
  EXPECT_EQ(timer.text, "00:59");
  std::string last;
  RunUntil(70.0f, [&] {
    if (!timer.text.empty()) last = timer.text;
    return !station.IsBonusActive();
  });
  EXPECT_NEAR(scene->time.time - started, 120.0, kFrameTolerance);
  EXPECT_EQ(last, "00:01");
  EXPECT_EQ(timer.text, "");
  EXPECT_FALSE(station.bonusIndicatorObject->IsActive());
  EXPECT_EQ(station.CurrentPayPerItem(), 7);
}

TEST_F(SellStationTest, ABonusCutShortBySwitchingTheStationOffIsOverAndCanBeWonAgain) {
  station.moneyPerItem = 7;
  station.ActivateBonus();
  Run(10.0f);
  station.Owner().SetActive(false);  // ends the bonus timer
  Run(1.0f);
  station.Owner().SetActive(true);
  Run(1.0f);
  EXPECT_FALSE(station.IsBonusActive());
  EXPECT_EQ(station.CurrentPayPerItem(), 7);
  station.ActivateBonus();
  EXPECT_TRUE(station.IsBonusActive());
  EXPECT_EQ(station.timerText->text, "02:00");
  EXPECT_EQ(station.CurrentPayPerItem(), 14);
}

// Beyond the 32-bit range the doubled pay stops at its end; an item never takes money
// from the pile.
TEST_F(SellStationTest, ThePayPerItemStaysWithinTheRangeAndIsNeverNegative) {
  const struct {
    int perItem;
    int pay, bonusPay;
  } cases[] = {{1'500'000'000, 1'500'000'000, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {-10, 0, 0}, {INT_MIN, 0, 0}};
  for (const auto& c : cases) {
    station.moneyPerItem = c.perItem;
    EXPECT_EQ(station.CurrentPayPerItem(), c.pay) << c.perItem;
  }
  station.ActivateBonus();
  for (const auto& c : cases) {
    station.moneyPerItem = c.perItem;
    EXPECT_EQ(station.CurrentPayPerItem(), c.bonusPay) << c.perItem << " with the bonus";
  }
}

TEST_F(SellStationTest, WithoutAnOrderSystemThePlayerIsIgnored) {
  scene->DestroyNow(orders.Owner());
  eng::Scene& s = *scene;
  auto& lone = AddVolume("LoneStation", Vec3(30.0f, 1.5f, 20.0f), Vec3(2.0f, 3.0f, 2.0f)).AddComponent<game::SellStation>();
  s.Step(kFrame);
  eng::LogCapture log;
  MoveTo(player, Vec3(30.0f, 1.5f, 20.0f));
  Run(2.0f);
  EXPECT_FALSE(lone.IsPlayerInTrigger());
  EXPECT_EQ(log.Count("Player entered the SellStation area."), 0);
}


// Who stands at the station, and when the first of two burgers is paid after they came.
struct ServerCase {
  std::vector<const char*> tags;
  double firstPaid;  // -1: nobody of them serves
};

class StationServerTest : public SellStationTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(StationServerTest, TheCookAndTheHiredCashierServeTheCashierSlower) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  const double arrived = scene->time.time;
  for (const char* tag : GetParam().tags) AddPlayer(kServingSpot, tag);
  RunUntil(8.0f, [&] { return customer.IsReadyToSit(); });
  const double paid = FirstTime([](const Sample& s) { return s.paid == 10; });
  if (GetParam().firstPaid < 0.0) {
    EXPECT_EQ(paid, -1.0);
    EXPECT_FALSE(customer.IsReadyToSit());
    return;
  }
  EXPECT_NEAR(paid - arrived, GetParam().firstPaid, kFrameTolerance);
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(pile->currentMoneyAmount, 20) << "into the same pile as the cook's";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StationServerTest,
    ::testing::Values(ServerCase{{"Player"}, 1.5},
                      // a second and a half more before each item
                      ServerCase{{"Cashier"}, 3.0}, ServerCase{{"Player", "Cashier"}, 1.5},
                      ServerCase{{"Runner"}, -1.0}, ServerCase{{"Cleaner"}, -1.0}, ServerCase{{"Worker"}, -1.0}));

TEST_F(SellStationTest, TheCashierServesOnlyWhileInside) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  eng::GameObject& cashier = AddPlayer(kServingSpot, "Cashier");
  RunUntil(3.5f, [&] { return pile->currentMoneyAmount == 10; });
  ASSERT_EQ(pile->currentMoneyAmount, 10);
  MoveTo(cashier, kAway);
  Run(6.0f);
  EXPECT_EQ(pile->currentMoneyAmount, 10) << "nothing more is served with the station empty";
  EXPECT_FALSE(station.IsServerInside());
  EXPECT_EQ(station.targetImage->sprite, "marker");
  MoveTo(cashier, kServingSpot);
  RunUntil(4.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(pile->currentMoneyAmount, 20);
  EXPECT_EQ(counter.ItemCount(), 3) << "each burger taken once";
}

TEST_F(SellStationTest, TheCookWalkingOffLeavesTheCashierServing) {
  game::NPCController& customer = CustomerAtHead(orders, 2);
  AddPlayer(kServingSpot, "Cashier");
  PlayerArrives();
  Run(0.2f);
  PlayerLeaves();
  EXPECT_TRUE(station.IsServerInside());
  EXPECT_FALSE(station.IsPlayerInTrigger());
  RunUntil(8.0f, [&] { return customer.IsReadyToSit(); });
  EXPECT_TRUE(customer.IsReadyToSit());
  EXPECT_EQ(pile->currentMoneyAmount, 20);
}

}  // namespace
}  // namespace servicetest
