/*
 * Checks the round of a chair: taken, eaten at, left dirty, cleaned and given out again. A served
 * customer is assigned a chair, sits down inside its volume, eats from the plate it shares with
 * the table's other guest, and leaves the chair dirty when it gets up. The dirty chair stays taken
 * until someone who may clean has been in it long enough. The helpers follow that order: a
 * customer has to be served before it can sit, and the left chair is given out first, so a test
 * reaches the right one only while the left is taken.
 */
#include "ServiceFixture.h"

namespace servicetest {
namespace {

// One table, two chairs and one burger plate. The object names run opposite to the members:
// `left`, at x = 22, is named "RightChair".
class SeatingTest : public ServiceFixture {
protected:
  SeatingTest()
      : table(AddTable(Vec3(24.0f, 0.5f, -6.0f))),
        left(AddChair(Vec3(22.0f, 1.0f, -6.0f), "RightChair", &table)),
        right(AddChair(Vec3(26.0f, 1.0f, -6.0f), "LeftChair", &table)),
        plate(*table.burgerInventory) {
    // Only the left chair gets a sign and a progress image here, so tests that look at them use
    // that chair. The sign starts hidden, so seeing it active later means the chair showed it.
    left.cleaningCanvas = &scene->CreateObject("LeftCleaningSign");
    left.cleaningCanvas->SetActive(false);
    left.cleaningProgressImage = &left.cleaningCanvas->AddComponent<eng::Image>();
  }

  // A customer carrying `burgers` that has been sent to a chair.
  game::NPCController& ServedCustomer(int burgers) {
    game::NPCController& c = AddCustomer();
    scene->Step(kFrame);
    for (int i = 0; i < burgers; ++i) c.GetComponent<game::NpcInventory>()->AddItem("Burger");
    c.OrderCompleted();
    return c;
  }

  // Walks the customer into its chair's volume; returns the game time it sits down.
  double SitDown(game::NPCController& c) {
    // The customer must already have a chair, and the loop has no time limit: it ends only when
    // the customer sits.
    MoveTo(c.Owner(), c.CurrentChair()->OwnerTransform().Position());
    while (!c.IsSitting()) scene->Step(kFrame);
    return scene->time.time;
  }

  // Steps until `done` holds; returns the game time of that step (or -1 after `seconds`).
  template <class F>
  double TimeWhen(float seconds, F done) {
    // `done` is first asked after one step, so a state that already holds still costs a frame. A
    // timeout's -1 lies far outside the tolerance once a start time is subtracted, so the caller's
    // check fails.
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) {
      scene->Step(kFrame);
      if (done()) return scene->time.time;
    }
    return -1.0;
  }

  // A chair its customer has sat on, eaten at and walked away from.
  game::NPCController& Dirty(game::Chair& chair) {
    game::NPCController& c = ServedCustomer(0);
    // Holds for the right chair only if the left one is already taken.
    EXPECT_EQ(c.CurrentChair(), &chair);
    SitDown(c);
    Run(0.1f);
    MoveTo(c.Owner(), Vec3(22.0f, 1.5f, 0.0f));
    Run(0.1f);
    EXPECT_TRUE(chair.NeedsCleaning());
    return c;
  }

  // Declared in the order they are built: the chairs need the table's address, and the plate is
  // the table's own inventory.
  game::Table& table;
  game::Chair& left;
  game::Chair& right;
  game::TableInventory& plate;
};

// Three frames at 60 a second, 0.05 s.
constexpr double kTolerance = 3.0 / 60.0;

// Both times count from sitting down: the first burger is gone at 15 s, the second at 30 s.
TEST_F(SeatingTest, AMealTakesFifteenSecondsPerItem) {
  game::NPCController& c = ServedCustomer(2);
  const double sat = SitDown(c);
  EXPECT_TRUE(left.IsOccupied());
  EXPECT_EQ(plate.ItemCount(), 2);
  EXPECT_EQ(table.SeatedCount(), 1u);
  EXPECT_NEAR(TimeWhen(20.0f, [&] { return plate.ItemCount() == 1; }) - sat, 15.0, kTolerance);
  EXPECT_TRUE(c.IsSitting());
  EXPECT_NEAR(TimeWhen(20.0f, [&] { return plate.ItemCount() == 0; }) - sat, 30.0, kTolerance);
  // The last bite ends the meal: up and off to the exit.
  EXPECT_FALSE(c.IsSitting());
  EXPECT_EQ(DestinationOf(c), exitPoint->transform.Position());
  EXPECT_EQ(table.SeatedCount(), 0u);
  EXPECT_TRUE(left.NeedsCleaning());
  // Eating leaves the customer's own counts as they were served.
  EXPECT_EQ(c.GetComponent<game::NpcInventory>()->BurgerCount(), 2);
}

// The plate holds one common count, but each meal runs from its own customer's sitting down: the
// second, seated 5 s later, also ends 5 s later.
TEST_F(SeatingTest, TwoMealsShareThePlates) {
  game::NPCController& first = ServedCustomer(1);
  game::NPCController& second = ServedCustomer(1);
  ASSERT_EQ(second.CurrentChair(), &right);
  const double firstSat = SitDown(first);
  Run(5.0f);
  const double secondSat = SitDown(second);
  EXPECT_EQ(plate.ItemCount(), 2);
  EXPECT_NEAR(TimeWhen(20.0f, [&] { return !first.IsSitting(); }) - firstSat, 15.0, kTolerance);
  EXPECT_EQ(plate.ItemCount(), 1);
  EXPECT_TRUE(second.IsSitting());
  EXPECT_NEAR(TimeWhen(20.0f, [&] { return !second.IsSitting(); }) - secondSat, 15.0, kTolerance);
  EXPECT_EQ(plate.ItemCount(), 0);
}

// The plate is full at 1, so neither of the customer's two burgers fits. The meal lasts 15 s
// instead of 30.
TEST_F(SeatingTest, AFullPlateTakesNoMoreAndAnEmptyPlateEndsTheMealEarly) {
  plate.maxCapacity = 1;
  plate.AddItem();  // someone else's burger
  eng::LogCapture log;
  game::NPCController& c = ServedCustomer(2);
  const double sat = SitDown(c);
  EXPECT_EQ(plate.ItemCount(), 1);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
  // One burger to eat, then the plate is empty and the second is skipped without waiting.
  EXPECT_NEAR(TimeWhen(40.0f, [&] { return !c.IsSitting(); }) - sat, 15.0, kTolerance);
  EXPECT_EQ(plate.ItemCount(), 0);
}

// The 40 s are well past the 15 s one burger takes, so a meal would have ended and the customer
// stood up.
TEST_F(SeatingTest, AChairWithoutATableSeatsButServesNoMeal) {
  right.table.Reset();
  Dirty(left);  // the left chair is taken: the next customer gets the right one
  game::NPCController& c = ServedCustomer(1);
  ASSERT_EQ(c.CurrentChair(), &right);
  SitDown(c);
  Run(40.0f);
  EXPECT_TRUE(right.IsOccupied());
  EXPECT_TRUE(c.IsSitting());
  EXPECT_EQ(plate.ItemCount(), 0);
}

TEST_F(SeatingTest, LeavingTheVolumeShowsTheCleaningSign) {
  game::NPCController& c = ServedCustomer(0);
  SitDown(c);
  EXPECT_FALSE(left.cleaningCanvas->IsActive());
  // A leftover value, so that the check for 0 proves a reset.
  left.cleaningProgressImage->fillAmount = 0.7f;
  MoveTo(c.Owner(), Vec3(22.0f, 1.5f, 0.0f));
  Run(0.1f);
  EXPECT_TRUE(left.cleaningCanvas->IsActive());
  EXPECT_FLOAT_EQ(left.cleaningProgressImage->fillAmount, 0.0f);
  EXPECT_TRUE(left.NeedsCleaning());
  // Still occupied and reserved while dirty, which keeps the next customer from being sent here.
  EXPECT_TRUE(left.IsOccupied());
  EXPECT_TRUE(left.IsReserved());
}

// Who stands in the dirty chair together, and how long they need.
struct CleanerCase {
  std::vector<const char*> tags;
  double seconds;
};

class CleaningTest : public SeatingTest, public ::testing::WithParamInterface<CleanerCase> {};

// Each cleaner inside adds its own time, so two finish in half a second.
TEST_P(CleaningTest, CleanersFreeTheChairAfterASecondOfPresenceBetweenThem) {
  Dirty(left);
  std::vector<float> fills;
  for (const char* tag : GetParam().tags) AddPlayer(left.OwnerTransform().Position(), tag);
  const double start = scene->time.time;
  const double freed = TimeWhen(3.0f, [&] {
    fills.push_back(left.cleaningProgressImage->fillAmount);
    return !left.NeedsCleaning();
  });
  ASSERT_GT(freed, 0.0);
  EXPECT_NEAR(freed - start, GetParam().seconds, kTolerance);
  EXPECT_FALSE(left.IsOccupied());
  EXPECT_FALSE(left.IsReserved());
  EXPECT_FALSE(left.cleaningCanvas->IsActive());
  // The last sample comes from the frame that frees the chair, so the rising order is checked
  // without it, and the one before it must be nearly full.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end() - 1));
  EXPECT_GT(fills[fills.size() - 2], 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Cleaners, CleaningTest,
                         ::testing::Values(CleanerCase{{"Player"}, 1.0}, CleanerCase{{"Worker"}, 1.0},
                                           CleanerCase{{"Cleaner"}, 1.0}, CleanerCase{{"Player", "Worker"}, 0.5},
                                           CleanerCase{{"Player", "Cleaner"}, 0.5}));

TEST_F(SeatingTest, OthersDoNotClean) {
  // The hired runner and cashier walk past chairs on their rounds without cleaning them.
  Dirty(left);
  for (const char* tag : {"Untagged", "Runner", "Cashier"}) AddPlayer(left.OwnerTransform().Position(), tag);
  // Three times what a single cleaner needs.
  Run(3.0f);
  EXPECT_TRUE(left.NeedsCleaning());
  EXPECT_FALSE(left.IsCleanerInside());
}

TEST_F(SeatingTest, SteppingOutOfADirtyChairRestartsTheCleaning) {
  Dirty(left);
  eng::GameObject& player = AddPlayer(left.OwnerTransform().Position());
  Run(0.6f);
  MoveTo(player, Vec3(22.0f, 1.5f, 4.0f));
  Run(0.5f);
  MoveTo(player, left.OwnerTransform().Position());
  Run(0.1f);
  // The 0.6 s done before stepping out are lost; kept, the timer would read about 0.7.
  EXPECT_LT(left.CleaningTimer(), 0.15f);
  const double back = scene->time.time - 0.1;
  const double freed = TimeWhen(2.0f, [&] { return !left.NeedsCleaning(); });
  EXPECT_NEAR(freed - back, 1.0, kTolerance);
}

// The two seconds the cook stands there before the chair is dirty count for nothing.
TEST_F(SeatingTest, AChairThatTurnsDirtyUnderTheWaitingCookIsCleanASecondLater) {
  game::NPCController& c = ServedCustomer(0);
  SitDown(c);
  AddPlayer(left.OwnerTransform().Position());
  Run(2.0f);
  MoveTo(c.Owner(), Vec3(22.0f, 1.5f, 0.0f));
  Run(0.1f);
  ASSERT_TRUE(left.NeedsCleaning());
  const double dirty = scene->time.time - 0.1;
  const double freed = TimeWhen(3.0f, [&] { return !left.NeedsCleaning(); });
  ASSERT_GT(freed, 0.0) << "the cook standing there cleans it without stepping off";
  // Twice the tolerance, since the chair turns dirty somewhere within the 0.1 s run above.
  EXPECT_NEAR(freed - dirty, 1.0, 2 * kTolerance);
  EXPECT_FALSE(left.IsOccupied());
}

TEST_F(SeatingTest, OneMoreCleanerWalkingInDoesNotStartTheCountAgain) {
  Dirty(left);
  AddPlayer(left.OwnerTransform().Position(), "Worker");
  Run(0.6f);
  const double joined = scene->time.time;
  AddPlayer(left.OwnerTransform().Position());
  const double freed = TimeWhen(2.0f, [&] { return !left.NeedsCleaning(); });
  // A count started again would take 0.5 s with two cleaners, outside the tolerance.
  EXPECT_NEAR(freed - joined, 0.2, kTolerance) << "the last 0.4 s of cleaning, at twice the pace";
}

TEST_F(SeatingTest, ACleanedChairGoesToTheCustomerWaitingAtTheHead) {
  Dirty(left);
  Dirty(right);
  game::NPCController& waiting = ServedCustomer(1);
  ASSERT_EQ(waiting.CurrentChair(), nullptr);
  ASSERT_TRUE(sign->IsActive());
  AddPlayer(right.OwnerTransform().Position());
  // The wait stops in the frame the chair is freed and no step follows, so the chair must be
  // handed over in that same frame.
  TimeWhen(2.0f, [&] { return !right.NeedsCleaning(); });
  EXPECT_EQ(waiting.CurrentChair(), &right);
  EXPECT_TRUE(right.IsReserved());
  EXPECT_FALSE(sign->IsActive());
  EXPECT_FALSE(waiting.IsInQueue());
}

// Standing up dirties the chair while the customer is still in its volume, so it can be cleaned
// too early. Walking out then dirties it again, but unlike after a normal leaving it is neither
// occupied nor reserved.
TEST_F(SeatingTest, AChairCleanedUnderItsCustomerIsDirtyAgainOnceItWalksOut) {
  game::NPCController& c = ServedCustomer(1);
  SitDown(c);
  c.StandUpAndMoveToTarget();
  eng::GameObject& player = AddPlayer(left.OwnerTransform().Position());
  Run(1.5f);
  ASSERT_FALSE(left.NeedsCleaning());
  MoveTo(player, Vec3(22.0f, 1.5f, 4.0f));
  MoveTo(c.Owner(), Vec3(22.0f, 1.5f, 0.0f));
  Run(0.1f);
  EXPECT_TRUE(left.NeedsCleaning());
  EXPECT_TRUE(left.cleaningCanvas->IsActive());
  EXPECT_FALSE(left.IsOccupied());
  EXPECT_FALSE(left.IsReserved());
}

TEST_F(SeatingTest, ClearingTheTableEmptiesEveryPlate) {
  table.friesInventory = &AddCounter("FriesPlate", Vec3(24.0f, 1.0f, -5.5f), 2);
  for (int i = 0; i < 3; ++i) plate.AddItem();
  table.ClearTable();
  Run(0.1f);
  EXPECT_EQ(plate.ItemCount(), 0);
  EXPECT_EQ(table.friesInventory->ItemCount(), 0);
  // The burger objects must be gone from the plate as well, not just the count.
  EXPECT_EQ(plate.Owner().transform.ChildCount(), 0u);
}

}  // namespace
}  // namespace servicetest
