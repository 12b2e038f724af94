/*
 * Checks the component that flies items one by one from a machine's stack to a counter while the
 * player stands in its trigger volume. The fixture wires machine, feeder and counter together; a
 * test then stacks items, moves the player in or out and steps the scene by fixed amounts of time.
 * Results are read from three places: the machine's stack, which shrinks at launch, the counter's
 * stock, which grows at landing, and the captured log. Settings a test changes on the feeder
 * before StackItems are in place for the first frame, because StackItems is what starts the clock.
 */
#include "game/production/BurgerFlyScript.h"

#include "MachineRig.h"
#include "engine/core/Log.h"
#include "game/production/TableInventory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Has to match the text logged at a launch. Tests that expect a count of zero would still pass if
// the two wordings drifted apart.
constexpr const char* kLaunched = "Burger instantiated, starting to move";

class BurgerFlyScriptTest : public ::testing::Test {
protected:
  // All links are set here, before any frame runs, since the feeder reports missing ones at its
  // first frame.
  void SetUp() override {
    // Height 1 must equal that of the first item on the grill's stack, and z = 0 keeps the flight
    // in the grill's plane; FlightShapeTest checks both.
    counterObject.transform.SetPosition({10.0f, 1.0f, 0.0f});
    counter.itemPrefab = &scene.CreateObject("Counter burger", &scene.Templates());

    feederObject.transform.SetPosition({0.0f, 0.0f, 10.0f});
    auto& volume = feederObject.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {2.0f, 4.0f, 2.0f};
    feeder.burgerMaker = grill.machine;
    feeder.tableTransform = &counterObject;
    feeder.burgerPrefab = &flyingTemplate;
    feeder.TragetDestroy = &guide;
    feeder.transferSound = "whoosh";
    feeder.audioSource = &feederAudio;
    // Five is also the largest stack a test asks for.
    grill.machine->maxBurgers = 5;
    grill.machine->burgerFlyScript = &feeder;
  }

  // Lets the machine settle after its appearance and puts `n` items on its stack.
  void StackItems(int n) {
    RunFor(scene, 1.2f);
    for (int i = 0; i < n; ++i) grill.machine->CreateNewBurger();
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_EQ(grill.machine->CountBurgersOnTable(), n);
  }
  int OnMachine() const { return grill.machine->CountBurgersOnTable(); }
  // The template bears the same name but sits under scene.Templates(). Tests rely on null here
  // when no copy is in the air.
  eng::GameObject* Flying() const { return scene.FindPath("Flying burger"); }

  // Declared first because the members below are built from it in order, and destroyed before it
  // in reverse.
  eng::Scene scene;
  MachineRig grill{scene, "Grill", {0.0f, 0.0f, 0.0f}};
  eng::GameObject& flyingTemplate = scene.CreateObject("Flying burger", &scene.Templates());
  eng::GameObject& counterObject = scene.CreateObject("tableburger");
  game::TableInventory& counter = counterObject.AddComponent<game::TableInventory>();
  eng::GameObject& guide = scene.CreateObject("counter arrow");
  eng::GameObject& feederObject = scene.CreateObject("Feeder");
  game::BurgerFlyScript& feeder = feederObject.AddComponent<game::BurgerFlyScript>();
  eng::AudioSource& feederAudio = feederObject.AddComponent<eng::AudioSource>();
  Walker player{scene, "Player"};
  eng::LogCapture log;
};

TEST_F(BurgerFlyScriptTest, OneItemASecondAndTheNextAsSoonAsTheMachineHasOne) {
  StackItems(3);
  player.StandAt(feederObject);
  RunFor(scene, 0.02f);
  EXPECT_EQ(OnMachine(), 2) << "the first launch comes at once";
  EXPECT_EQ(feederAudio.OneShotCount(), 1);
  RunFor(scene, 0.9f);
  EXPECT_EQ(OnMachine(), 2);
  EXPECT_TRUE(guide.IsActive());
  RunFor(scene, 0.2f);
  EXPECT_EQ(OnMachine(), 1);
  EXPECT_FALSE(guide.IsActive()) << "the guidance goes one second after a launch";
  RunFor(scene, 1.0f);
  EXPECT_EQ(OnMachine(), 0);
  RunFor(scene, 1.2f);
  EXPECT_EQ(counter.ItemCount(), 3) << "every flight landed";
  EXPECT_EQ(log.Count(kLaunched), 3);
  EXPECT_EQ(log.Count("No burger to move"), 0);
  EXPECT_EQ(Flying(), nullptr);

  // The machine cooks again while the player stays: each new item flies at once, and two
  // that come together still leave a second apart.
  grill.machine->CreateNewBurger();
  RunFor(scene, 0.04f);
  EXPECT_EQ(OnMachine(), 0);
  // Outlasts the one-second gap after the last launch, so the next pair starts with no wait left
  // over.
  RunFor(scene, 1.5f);
  grill.machine->CreateNewBurger();
  grill.machine->CreateNewBurger();
  RunFor(scene, 0.04f);
  EXPECT_EQ(OnMachine(), 1);
  RunFor(scene, 0.9f);
  EXPECT_EQ(OnMachine(), 1);
  // Brings the time since the pair appeared to 1.04 s. At 0.94 s the second item was still on the
  // machine, so its launch falls between the two.
  RunFor(scene, 0.1f);
  EXPECT_EQ(OnMachine(), 0);
  EXPECT_EQ(log.Count(kLaunched), 6);
}

TEST_F(BurgerFlyScriptTest, LeavingEarlyLetsTheFlightLandButLaunchesNoMore) {
  StackItems(3);
  player.StandAt(feederObject);
  RunFor(scene, 0.5f);
  player.WalkAway();
  RunFor(scene, 1.5f);
  EXPECT_EQ(OnMachine(), 2);
  EXPECT_EQ(counter.ItemCount(), 1);
  EXPECT_TRUE(guide.IsActive()) << "the routine was stopped before its one-second wait was over";
}

TEST_F(BurgerFlyScriptTest, ReenteringWithinASecondLaunchesAtOnceAndNeverFromTwoRoutines) {
  StackItems(5);
  player.StandAt(feederObject);
  RunFor(scene, 0.5f);
  player.WalkAway();
  RunFor(scene, 0.1f);
  player.StandAt(feederObject);
  RunFor(scene, 0.02f);
  // Five, less the launch on entry and the one on re-entry at 0.6 s.
  EXPECT_EQ(OnMachine(), 3);
  RunFor(scene, 0.6f);  // past the first routine's next launch time
  EXPECT_EQ(OnMachine(), 3);
  // Now 1.12 s after re-entry, so the second routine has made its own next launch.
  RunFor(scene, 0.5f);
  EXPECT_EQ(OnMachine(), 2);
  RunFor(scene, 1.0f);
  EXPECT_EQ(OnMachine(), 1);
}

TEST_F(BurgerFlyScriptTest, ItemsInFlightKeepTheirPlaceSoNoneLandsOnAFullCounter) {
  StackItems(3);
  counter.maxCapacity = 2;
  counter.AddItem();
  feeder.moveSpeed = 0.6f;  // flights of 1.67 s
  player.StandAt(feederObject);
  // Longer than the gap between launches but shorter than the flight, so what holds the next item
  // back is the place kept for the one in the air, not the timer.
  RunFor(scene, 1.1f);
  EXPECT_EQ(OnMachine(), 2) << "the one place left is taken by the item in the air";
  RunFor(scene, 1.0f);
  EXPECT_EQ(counter.ItemCount(), 2);
  RunFor(scene, 3.0f);
  EXPECT_EQ(OnMachine(), 2);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Table is full. Cannot add more items."), 0) << "nothing was lost";

  // A sale makes room while the player stays: the next item flies at once.
  ASSERT_TRUE(counter.TakeItem());
  RunFor(scene, 0.04f);
  EXPECT_EQ(OnMachine(), 1);
  RunFor(scene, 2.0f);
  EXPECT_EQ(counter.ItemCount(), 2);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Table is full. Cannot add more items."), 0);
}

TEST_F(BurgerFlyScriptTest, SwitchedOffMidFlightTheFeederForgetsThatFlight) {
  StackItems(2);
  // With one place in all, a reservation left over from the lost flight would block the second
  // launch.
  counter.maxCapacity = 1;
  player.StandAt(feederObject);
  RunFor(scene, 0.3f);
  feederObject.SetActive(false);
  RunFor(scene, 0.1f);
  feederObject.SetActive(true);
  player.WalkAway();
  RunFor(scene, 0.1f);
  player.StandAt(feederObject);
  RunFor(scene, 0.04f);
  EXPECT_EQ(OnMachine(), 0) << "the lost flight holds no place on the counter";
}

struct Flight {
  float moveSpeed;
  float heightOffset;
  float seconds;   // from launch to landing
  float peak;      // highest point above the level start and landing points
};

// The fixture supplies the scene and WithParamInterface supplies GetParam, so every Flight gets a
// freshly wired scene.
class FlightShapeTest : public BurgerFlyScriptTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(FlightShapeTest, FollowsTheArchForOneOverMoveSpeedSeconds) {
  const Flight f = GetParam();
  feeder.moveSpeed = f.moveSpeed;
  feeder.heightOffset = f.heightOffset;
  StackItems(1);
  // Read before the player steps in, because the launch takes this item off the stack.
  const eng::Vec3 start = grill.machine->GetLastBurger()->transform.Position();
  const eng::Vec3 end = counterObject.transform.Position();
  // The peak is measured from start.y, which is fair only if both ends are level.
  ASSERT_EQ(start.y, end.y);
  player.StandAt(feederObject);
  float highest = start.y, flown = 0.0f;
  // The i == 0 case lets the loop begin before anything flies. The copy must then appear in the
  // first step, or the loop ends with no time flown. The limit of 500 steps is 10 s.
  for (int i = 0; i < 500 && (i == 0 || Flying()); ++i) {
    scene.Step(0.02f);
    if (eng::GameObject* copy = Flying()) {
      const eng::Vec3 p = copy->transform.Position();
      highest = std::max(highest, p.y);
      EXPECT_NEAR(p.z, 0.0f, 1e-4f) << "stays in the vertical plane through start and landing";
      flown += 0.02f;
    }
  }
  EXPECT_NEAR(flown, f.seconds, 0.05f);
  EXPECT_NEAR(highest - start.y, f.peak, 0.05f);
  EXPECT_EQ(counter.ItemCount(), 1);
  ASSERT_EQ(counterObject.transform.ChildCount(), 1u);
  EXPECT_EQ(counterObject.transform.Child(0)->Name(), "Counter burger") << "the counter makes its own item";
}

// Doubling moveSpeed halves the time, 1 / 2 = 0.5 s, and leaves the peak alone. The peak is three
// quarters of heightOffset, 0.75 * 10 = 7.5, and an offset of 0 gives a level flight.
INSTANTIATE_TEST_SUITE_P(Flights, FlightShapeTest,
                         ::testing::Values(Flight{1.0f, 10.0f, 1.0f, 7.5f}, Flight{2.0f, 10.0f, 0.5f, 7.5f},
                                           Flight{2.0f, 0.0f, 0.5f, 0.0f}));

TEST_F(BurgerFlyScriptTest, OnlyThePlayerStartsTransfers) {
  StackItems(2);
  Walker worker{scene, "Worker"};
  Walker customer{scene, "Npc"};
  worker.StandAt(feederObject);
  customer.StandAt(feederObject);
  // Time enough for both items to leave, had either visitor counted as the player.
  RunFor(scene, 2.0f);
  EXPECT_EQ(OnMachine(), 2);
  EXPECT_EQ(log.Count(kLaunched), 0);
}

TEST_F(BurgerFlyScriptTest, ACopyDestroyedInFlightAddsNothing) {
  StackItems(1);
  player.StandAt(feederObject);
  RunFor(scene, 0.3f);
  ASSERT_NE(Flying(), nullptr);
  // Destroyed about 0.3 s into the flight; the wait that follows runs well past the normal landing
  // time.
  scene.DestroyNow(*Flying());
  RunFor(scene, 1.5f);
  EXPECT_EQ(counter.ItemCount(), 0);
  EXPECT_EQ(OnMachine(), 0) << "it had left the machine";
}

TEST_F(BurgerFlyScriptTest, ATopItemThatIsGoneIsReportedAndNothingFlies) {
  StackItems(1);
  scene.DestroyNow(*grill.machine->GetLastBurger());
  player.StandAt(feederObject);
  RunFor(scene, 0.1f);
  // Exactly one report although several frames pass. A machine that is simply empty logs none, as
  // the first test shows.
  EXPECT_EQ(log.Count("No burger to move"), 1);
  EXPECT_EQ(log.Count(kLaunched), 0);
  EXPECT_EQ(Flying(), nullptr);
}

TEST_F(BurgerFlyScriptTest, ACounterWithoutStockIsReportedAtTheFirstFrame) {
  // The guide object carries no TableInventory. The swap must precede StackItems, whose first
  // frame makes the check.
  feeder.tableTransform = &guide;
  StackItems(2);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "TableInventory component not found on the table."), 1);
  player.StandAt(feederObject);
  RunFor(scene, 2.0f);
  EXPECT_EQ(log.Count(kLaunched), 0);
  EXPECT_EQ(OnMachine(), 2);
}

TEST_F(BurgerFlyScriptTest, AFeederWithoutItsMachineIsReportedAndMovesNothing) {
  // Cleared on the feeder alone; the machine still refers to the feeder and goes on stacking items
  // as usual.
  feeder.burgerMaker.Reset();
  StackItems(2);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "BurgerFlyScript on 'Feeder' has no burgerMaker; it moves nothing."), 1);
  player.StandAt(feederObject);
  RunFor(scene, 2.0f);
  EXPECT_EQ(OnMachine(), 2);
}

}  // namespace
