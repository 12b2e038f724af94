/*
 * Checks a hire that carries items on foot from a machine to a counter, and how it shares the
 * counter's room with a feeder that flies items there for the player. Items go from the machine
 * either through the runner's hands or through the feeder's flight, and both end on the same
 * counter of three places. The tests therefore stack items, fill the counter or put a player on
 * the feeder, then compare the counts on the machine, in the hands and on the counter. The
 * captured log shows whether an item was ever added to a full counter.
 */
#include "game/staff/FoodRunner.h"

#include "StaffFixture.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/production/MachineRig.h"

namespace stafftest {
namespace {

class FoodRunnerTest : public StaffFixture {
protected:
  static constexpr Vec3 kMachineAt{20.0f, 0.0f, 0.0f};
  static constexpr Vec3 kCounterAt{32.0f, 1.0f, 0.0f};

  FoodRunnerTest() {
    grill.machine->maxBurgers = 6;
    eng::GameObject& counterObject = scene->CreateObject("tableburger");
    counterObject.transform.SetPosition(kCounterAt);
    counter = &counterObject.AddComponent<game::TableInventory>();
    counter->itemPrefab = grill.item;
    // Small enough that a stack of two leaves a single free place, which the tests about shared
    // room rely on.
    counter->maxCapacity = 3;
    eng::GameObject& feederObject = AddVolume("Feeder", kMachineAt + Vec3(0.0f, 0.0f, 6.0f), Vec3(1.0f, 2.0f, 1.0f));
    feeder = &feederObject.AddComponent<game::BurgerFlyScript>();
    feeder->burgerMaker = grill.machine;
    feeder->tableTransform = &counterObject;
    feeder->burgerPrefab = grill.item;
    rest = &scene->CreateObject("RunnerRest");
    rest->transform.SetPosition(Vec3(26.0f, 0.0f, 4.0f));
    runner = &AddHire<game::FoodRunner>("Runner", rest->transform.Position());
    // The runner is handed no machine or counter here, only the feeder, whose burgerMaker and
    // tableTransform were set above.
    runner->feeders = {eng::Ref<game::BurgerFlyScript>(feeder)};
    runner->restPoint = rest;
    runner->pickupOffset = Vec3(0.0f, 0.0f, -3.0f);
    runner->dropOffset = Vec3(0.0f, -1.0f, -1.5f);
    BuildNav();
    customertest::CustomerFixture::Run(1.5f);  // the machine's appearance
  }

  // Makes the items directly, so a test knows the count at once without waiting for the machine to
  // cook.
  void Stack(int items) {
    for (int i = 0; i < items; ++i) grill.machine->CreateNewBurger();
  }
  // Every item made is somewhere: on the machine, in the runner's hands or on the counter.
  int Accounted() const {
    return grill.machine->CountBurgersOnTable() + runner->CarriedCount() + counter->ItemCount();
  }

  // Built after the base fixture, which supplies the scene, and before the constructor body, which
  // already uses its machine and item.
  MachineRig grill{*scene, "Grill", kMachineAt};
  game::TableInventory* counter = nullptr;
  game::BurgerFlyScript* feeder = nullptr;
  eng::GameObject* rest = nullptr;
  game::FoodRunner* runner = nullptr;
};

TEST_F(FoodRunnerTest, ItCarriesAStackFromTheMachineToTheCounterOnFoot) {
  Stack(2);
  double lifted = -1.0;
  const double done = TimeUntil(30.0f, [&] {
    // Notes the first moment both items are carried; -1 means it never happened, as when items are
    // brought one at a time.
    if (runner->CarriedCount() == 2 && lifted < 0.0) lifted = scene->time.time;
    return counter->ItemCount() == 2;
  });
  ASSERT_GT(done, 0.0);
  EXPECT_GT(lifted, 0.0) << "both items were in its hands at once";
  EXPECT_EQ(grill.machine->CountBurgersOnTable(), 0);
  EXPECT_EQ(runner->CarriedCount(), 0);
  EXPECT_EQ(runner->ItemsDelivered(), 2);
  // From the rest point to the machine and on to the counter, 3 units a second: it walked.
  EXPECT_GT(done, 6.0);
  // The drop offset's -1 in height brings the counter's position down to the floor, at (32, 0,
  // -1.5).
  EXPECT_LT(FlatDistance(runner->OwnerTransform().Position(), kCounterAt + runner->dropOffset), 0.6f);
}

TEST_F(FoodRunnerTest, NothingIsTakenForAFullCounterAndNothingLeavesAnEmptyMachine) {
  Stack(1);
  counter->AddItem();
  counter->AddItem();
  counter->AddItem();
  // Nothing is expected to happen, so the full 20 seconds are run instead of waiting for a
  // condition.
  customertest::CustomerFixture::Run(20.0f);
  EXPECT_EQ(grill.machine->CountBurgersOnTable(), 1) << "no room on the counter: the item stays on the machine";
  EXPECT_EQ(runner->CarriedCount(), 0);
  EXPECT_LT(FlatDistance(runner->OwnerTransform().Position(), rest->transform.Position()), 0.6f);
}

TEST_F(FoodRunnerTest, ACounterThatFilledUpMeanwhileKeepsTheStackInItsHandsUntilASaleMakesRoom) {
  eng::LogCapture log;
  Stack(2);
  // The counter may be filled only once the stack is in hand; filled earlier, it would keep the
  // runner at rest, as in the test above.
  ASSERT_GT(TimeUntil(20.0f, [&] { return runner->CarriedCount() == 2; }), 0.0);
  // While it walks, the counter is filled all the same (not by the feeder, which keeps
  // the places of the runner's stack free: see below).
  for (int i = 0; i < 3; ++i) counter->AddItem();
  customertest::CustomerFixture::Run(20.0f);
  EXPECT_EQ(runner->CarriedCount(), 2) << "it waits at the full counter with its stack";
  // Two in the hands and three on the counter, with none left on the machine.
  EXPECT_EQ(Accounted(), 5);
  // Two sales, one after the other: an item goes on the counter after each.
  scene->DestroyNow(*counter->TakeItem());
  // The first sale leaves two on the counter and the runner puts one down, making three again;
  // waiting for this keeps the second sale separate.
  ASSERT_GT(TimeUntil(3.0f, [&] { return runner->CarriedCount() == 1; }), 0.0);
  EXPECT_EQ(counter->ItemCount(), 3);
  scene->DestroyNow(*counter->TakeItem());
  ASSERT_GT(TimeUntil(3.0f, [&] { return runner->CarriedCount() == 0; }), 0.0);
  EXPECT_EQ(counter->ItemCount(), 3);
  EXPECT_EQ(runner->ItemsDelivered(), 2);
  EXPECT_EQ(log.Count("Table is full. Cannot add more items."), 0) << "no item was lost";
}

TEST_F(FoodRunnerTest, TheCookFeedingTheCounterLeavesThePlacesOfTheRunnersStack) {
  eng::LogCapture log;
  Stack(2);
  ASSERT_GT(TimeUntil(20.0f, [&] { return runner->CarriedCount() == 2; }), 0.0);
  // Stacked only after the runner has lifted its two, so these three are there for the feeder: one
  // flies, two stay.
  Stack(3);
  AddPlayer(feeder->OwnerTransform().Position());
  ASSERT_GT(TimeUntil(20.0f, [&] { return counter->ItemCount() == 3 && runner->CarriedCount() == 0; }), 0.0);
  EXPECT_EQ(runner->ItemsDelivered(), 2);
  EXPECT_EQ(grill.machine->CountBurgersOnTable(), 2) << "the feeder flew one item, into the only free place";
  EXPECT_EQ(log.Count("Table is full. Cannot add more items."), 0);
}

TEST_F(FoodRunnerTest, AnItemInTheFeedersFlightKeepsItsPlaceOnTheCounter) {
  eng::LogCapture log;
  counter->AddItem();
  counter->AddItem();
  Stack(3);
  // The cook launches one item from the feeder; the runner takes what is left.
  eng::GameObject& cook = AddPlayer(feeder->OwnerTransform().Position());
  // In half a second the runner covers about 1.5 of the 7 units to the machine, so the missing
  // item can only be the feeder's.
  ASSERT_GT(TimeUntil(0.5f, [&] { return grill.machine->CountBurgersOnTable() == 2; }), 0.0);
  cook.GetComponent<eng::Rigidbody>()->MoveTo(Vec3(40.0f, 0.0f, 8.0f));
  customertest::CustomerFixture::Run(30.0f);
  // Two items placed at the start plus the one that flew make three, so the runner had no place
  // left to carry for.
  EXPECT_EQ(counter->ItemCount(), 3);
  EXPECT_EQ(grill.machine->CountBurgersOnTable(), 2) << "the last place was the flying item's";
  EXPECT_EQ(runner->CarriedCount(), 0);
  EXPECT_EQ(log.Count("Table is full. Cannot add more items."), 0);
}

}  // namespace
}  // namespace stafftest
