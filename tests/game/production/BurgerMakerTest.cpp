/*
 * Drives a machine through simulated time and checks its item count, visible parts, sound and
 * animation. People are moved into or out of its trigger volume, RunFor steps the scene in frames
 * of 0.02 s, and the state is read afterwards. A move is followed by a run before anything is
 * checked, while a removed item or extra capacity is also checked within the same frame. Timed
 * checks often sit just before and just after the moment an item is due, such as 11.9 s (595
 * frames) and 12.1 s (605 frames) around 12 s.
 */
#include "game/production/BurgerMaker.h"

#include "MachineRig.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh scene with one complete machine at the origin and two people who start
// far outside its volume.
class BurgerMakerTest : public ::testing::Test {
protected:
  // Declaration order matters: the rig and the walkers are built inside the scene, and the machine
  // reference is read out of the finished rig.
  eng::Scene scene;
  MachineRig grill{scene, "Grill", {0.0f, 0.0f, 0.0f}};
  game::BurgerMaker& machine = *grill.machine;
  Walker player{scene, "Player"};
  Walker worker{scene, "Worker"};

  // Lets the machine's appearance motion finish before anyone comes near.
  void Settle() { RunFor(scene, 1.2f); }
  // Stands the player in the zone until the stack is full (defaults: two items, 24 s).
  void FillWithPlayerInside() {
    player.StandAt(*grill.object);
    // Two items at 12 s each are due by 24 s; the extra 0.2 s leaves ten frames of slack.
    RunFor(scene, 24.2f);
    ASSERT_EQ(machine.CountBurgersOnTable(), machine.maxBurgers);
  }
};

TEST_F(BurgerMakerTest, WithTheDefaultsTwoItemsAppearAt12And24SecondsThenTheMachineIsFull) {
  player.StandAt(*grill.object);
  RunFor(scene, 11.9f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 0);
  EXPECT_TRUE(grill.BarShown());
  // The fill is elapsed time over the interval, here about 0.99; the tolerance of 0.01 stands for
  // 0.12 s, or six frames.
  EXPECT_NEAR(grill.bar->fillAmount, 11.9f / 12.0f, 0.01f);
  EXPECT_EQ(grill.status->sprite, "working");
  EXPECT_EQ(grill.grill->LastTrigger(), "StartAnimation");
  EXPECT_TRUE(grill.audio->IsPlaying());
  EXPECT_TRUE(grill.guide->IsActive());

  RunFor(scene, 0.2f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 1);
  EXPECT_FALSE(grill.guide->IsActive()) << "each new item clears the guidance object";
  EXPECT_EQ(grill.audio->OneShotCount(), 1);
  EXPECT_FALSE(grill.FullShown());

  // 12.1 s have passed, so this reaches 23.8 s with the second item still due; the next 0.3 s
  // carries it past 24 s.
  RunFor(scene, 11.7f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
  RunFor(scene, 0.3f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 2);
  EXPECT_TRUE(grill.FullShown());
  EXPECT_FALSE(grill.audio->IsPlaying()) << "the work sound stops at capacity";

  const eng::Quat turned = grill.object->transform.Rotation();
  RunFor(scene, 30.0f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 2) << "no item beyond capacity";
  EXPECT_TRUE(grill.BarShown()) << "the bar stays up, at full";
  EXPECT_GE(grill.bar->fillAmount, 1.0f);
  EXPECT_EQ(grill.grill->LastTrigger(), "StartAnimation");
  EXPECT_EQ(grill.status->sprite, "working");
  EXPECT_NE(grill.object->transform.Rotation(), turned) << "the machine keeps turning while manned";
}

TEST_F(BurgerMakerTest, ItemsStackAtSlotHeightsAsChildrenOfTheAnchorWithTheirScale) {
  machine.maxBurgers = 3;
  machine.spawnInterval = 1;
  player.StandAt(*grill.object);
  RunFor(scene, 3.2f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 3);
  ASSERT_EQ(grill.anchor->transform.ChildCount(), 3u);
  // Slot i lies i * 0.35 above the anchor, measured in the anchor's own space.
  const float expected[] = {0.0f, 0.35f, 0.7f};
  for (size_t i = 0; i < 3; ++i) {
    const eng::GameObject& item = *grill.anchor->transform.Child(i);
    EXPECT_NEAR(grill.HeightAboveAnchor(item), expected[i], 1e-5f) << "item " << i;
    EXPECT_EQ(item.transform.LocalScale(), eng::Vec3(0.006f));
  }
  EXPECT_EQ(machine.GetFirstBurger().Get(), grill.anchor->transform.Child(0));
  EXPECT_EQ(machine.GetLastBurger().Get(), grill.anchor->transform.Child(2));
  // The next slot is worked out even on a full stack. It is relative to the anchor: 1.05, not the
  // 2.05 that the anchor's world height of 1 would give.
  EXPECT_NEAR(machine.GetBurgerSpawnPosition().y, 3 * 0.35f, 1e-5f);
}

TEST_F(BurgerMakerTest, LeavingJustBeforeTheItemIsDoneLosesTheProgress) {
  Settle();
  player.StandAt(*grill.object);
  RunFor(scene, 11.9f);
  player.WalkAway();
  // This brings the total since entry to 12.0 s, so a countdown that ran on after the player left
  // could complete here.
  RunFor(scene, 0.1f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 0);
  EXPECT_FALSE(machine.IsPlayerOrWorkerInside());
  EXPECT_FALSE(grill.BarShown());
  EXPECT_EQ(grill.status->sprite, "idle");
  EXPECT_EQ(grill.grill->LastTrigger(), "StopAnimation");
  EXPECT_FALSE(grill.audio->IsPlaying());

  const eng::Quat resting = grill.object->transform.Rotation();
  RunFor(scene, 5.0f);
  EXPECT_EQ(grill.object->transform.Rotation(), resting) << "no turning while nobody is inside";

  player.StandAt(*grill.object);
  // With the earlier 11.9 s kept, an item would come almost at once; none may appear until a full
  // 12 s of this second stay.
  RunFor(scene, 11.9f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 0) << "the countdown starts again from 0";
  RunFor(scene, 0.2f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
}

TEST_F(BurgerMakerTest, AFullMachineWaitsAndStartsForWhoeverStandsOnItOnceRoomAppears) {
  FillWithPlayerInside();
  player.WalkAway();
  RunFor(scene, 0.1f);
  const eng::Quat resting = grill.object->transform.Rotation();

  player.StandAt(*grill.object);
  RunFor(scene, 1.0f);
  // False although the player stands in the zone: an entry onto a full machine is not taken up.
  // Someone already inside when the stack fills does still count, as the hired-worker test shows.
  EXPECT_FALSE(machine.IsPlayerOrWorkerInside());
  EXPECT_FALSE(grill.BarShown());
  EXPECT_EQ(grill.grill->LastTrigger(), "StopAnimation");
  EXPECT_EQ(grill.status->sprite, "idle");
  EXPECT_EQ(grill.object->transform.Rotation(), resting);

  // The feeder takes an item while the player stays: the machine starts for him.
  machine.RemoveBurger(machine.GetLastBurger().Get());
  RunFor(scene, 0.1f);
  EXPECT_TRUE(machine.IsPlayerOrWorkerInside());
  EXPECT_TRUE(grill.BarShown());
  EXPECT_EQ(grill.grill->LastTrigger(), "StartAnimation");
  RunFor(scene, 12.2f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 2);
}

TEST_F(BurgerMakerTest, OtherTagsDoNothing) {
  Settle();
  // A customer, and the hires who walk past machines (the runner fetches food from them).
  Walker customer{scene, "Npc"};
  Walker runner{scene, "Runner"};
  Walker cashier{scene, "Cashier"};
  Walker cleaner{scene, "Cleaner"};
  for (Walker* w : {&customer, &runner, &cashier, &cleaner}) w->StandAt(*grill.object);
  // Longer than one interval, so a tag wrongly accepted would show up as a finished item.
  RunFor(scene, 13.0f);
  EXPECT_FALSE(machine.IsPlayerOrWorkerInside());
  EXPECT_EQ(machine.CountBurgersOnTable(), 0);
}

// The player and a worker share the machine; one of them walks off.
class SharedMachineTest : public BurgerMakerTest, public ::testing::WithParamInterface<bool> {};

// Runs once for each order of leaving; the parameter is true when the player goes first.
TEST_P(SharedMachineTest, ItStopsOnlyWhenTheLastOfTheStaffHasLeft) {
  const bool playerLeavesFirst = GetParam();
  Walker& first = playerLeavesFirst ? player : worker;
  Walker& last = playerLeavesFirst ? worker : player;
  Settle();
  worker.StandAt(*grill.object);
  player.StandAt(*grill.object);
  RunFor(scene, 6.0f);
  first.WalkAway();
  // 6.0 + 6.2 = 12.2 s completes one item. A countdown restarted by the first departure would
  // stand at only 6.2 s, and the count would be 0.
  RunFor(scene, 6.2f);
  EXPECT_TRUE(machine.IsPlayerOrWorkerInside());
  EXPECT_EQ(machine.CountBurgersOnTable(), 1) << "the countdown went on unbroken";
  EXPECT_TRUE(grill.BarShown());

  last.WalkAway();
  RunFor(scene, 13.0f);
  EXPECT_FALSE(machine.IsPlayerOrWorkerInside());
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
  EXPECT_FALSE(grill.BarShown());
  EXPECT_EQ(grill.grill->LastTrigger(), "StopAnimation");
}

// The lambda turns the bool into the last part of the test name, which must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(WhoLeavesFirst, SharedMachineTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ThePlayer" : "TheWorker"; });

TEST_F(BurgerMakerTest, AHiredWorkerCooksOnWhenTheCookStepsOnAndOff) {
  machine.maxBurgers = 5;
  machine.spawnInterval = 2;
  Settle();
  worker.StandAt(*grill.object);
  // Items come at 2, 4 and 6 s after the worker enters, so the fourth countdown is already running
  // when the visits begin.
  RunFor(scene, 6.1f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 3);
  for (int visit = 0; visit < 2; ++visit) {
    player.StandAt(*grill.object);
    RunFor(scene, 0.3f);
    player.WalkAway();
    RunFor(scene, 0.3f);
  }
  // This ends at 10.3 s, past the items due at 8 and 10 s. If the cook's second departure at 7.0 s
  // had restarted the countdown, the next items would come at 9 and 11 s, leaving only four.
  RunFor(scene, 3.0f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 5);
  EXPECT_TRUE(machine.IsPlayerOrWorkerInside());

  // The cook walks onto the full machine and off again while the feeder takes from it.
  player.StandAt(*grill.object);
  RunFor(scene, 0.3f);
  machine.RemoveBurger(machine.GetLastBurger().Get());
  player.WalkAway();
  // Just over one interval of 2 s. Had the cook's departure ended production, the count would stay
  // at 4.
  RunFor(scene, 2.1f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 5) << "the worker refilled the freed slot";
}

TEST_F(BurgerMakerTest, SomeoneSwitchedOffInsideNoLongerCounts) {
  Settle();
  worker.StandAt(*grill.object);
  player.StandAt(*grill.object);
  RunFor(scene, 1.0f);
  scene.FindWithTag("Worker").front()->SetActive(false);  // no leave call for the worker
  RunFor(scene, 0.1f);
  player.WalkAway();
  // 14.1 s after the start, beyond one interval: if the switched-off worker still counted, an item
  // would have been made.
  RunFor(scene, 13.0f);
  EXPECT_FALSE(machine.IsPlayerOrWorkerInside());
  EXPECT_EQ(machine.CountBurgersOnTable(), 0);
}

TEST_F(BurgerMakerTest, TakingTheTopOfAFullStackRestartsAtOnceIntoTheFreedSlot) {
  FillWithPlayerInside();
  ASSERT_TRUE(grill.FullShown());
  eng::GameObject* top = machine.GetLastBurger().Get();
  machine.RemoveBurger(top);
  EXPECT_FALSE(grill.FullShown());
  // The count drops inside the call itself, whereas the object's disappearance is checked only
  // after a frame has run.
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
  EXPECT_TRUE(grill.audio->IsPlaying()) << "a new countdown starts at once";
  RunFor(scene, 0.02f);
  EXPECT_EQ(grill.anchor->transform.ChildCount(), 1u) << "the taken item is destroyed";

  // With the single frame above this makes 11.82 s since the removal, and the next run reaches
  // 12.12 s, so the new countdown is a full interval long.
  RunFor(scene, 11.8f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
  RunFor(scene, 0.3f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 2);
  EXPECT_NEAR(grill.HeightAboveAnchor(*machine.GetLastBurger()), 0.35f, 1e-5f);
  EXPECT_TRUE(grill.FullShown());
}

TEST_F(BurgerMakerTest, RemovingSomethingNotOnTheStackOrAlreadyGone) {
  FillWithPlayerInside();
  eng::GameObject& stray = scene.CreateObject("stray");
  machine.RemoveBurger(&stray);
  machine.RemoveBurger(nullptr);
  EXPECT_EQ(machine.CountBurgersOnTable(), 2);
  // The reference to the stray object must not be used after this frame, which is why the check
  // looks it up by path.
  RunFor(scene, 0.02f);
  EXPECT_EQ(scene.FindPath("stray"), nullptr) << "an item that is not stacked is still destroyed";
}

TEST_F(BurgerMakerTest, ExtraCapacityRestartsAtOnceWhileTheIndicatorWaitsForTheNextItem) {
  worker.StandAt(*grill.object);
  RunFor(scene, 24.2f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 2);
  ASSERT_TRUE(grill.FullShown());
  ASSERT_FALSE(grill.audio->IsPlaying());

  machine.IncreaseCapacityAndSpawn();
  EXPECT_EQ(machine.maxBurgers, 3);
  EXPECT_TRUE(grill.audio->IsPlaying()) << "production restarted immediately";
  EXPECT_TRUE(grill.FullShown()) << "a capacity change alone does not refresh the indicator";
  // The new countdown starts at the capacity call: nothing at 11.9 s, the third item by 12.1 s.
  RunFor(scene, 11.9f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 2);
  RunFor(scene, 0.2f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 3);
}

TEST_F(BurgerMakerTest, AShorterIntervalFinishesARunningCountdownOnTheNextFrame) {
  Settle();
  machine.spawnInterval = 3;
  player.StandAt(*grill.object);
  RunFor(scene, 2.5f);
  ASSERT_EQ(machine.CountBurgersOnTable(), 0);
  // 2.5 s have already run, more than the new limit of 2 s. The interval is therefore compared
  // afresh while counting, not fixed when the countdown starts.
  machine.spawnInterval = 2;
  RunFor(scene, 0.02f);
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
}

TEST_F(BurgerMakerTest, AppearsWithADipOfThreeUnitsAndReturnsHome) {
  const eng::Vec3 home{2.0f, 1.0f, -4.0f};
  // Moved before the first step, so the appearance motion has to work from this position and not
  // from the origin where the rig placed it.
  grill.object->transform.SetPosition(home);
  float lowest = home.y;
  for (int i = 0; i < 60; ++i) {
    scene.Step(0.02f);
    lowest = std::min(lowest, grill.object->transform.Position().y);
  }
  // The lowest point should be 1 - 3 = -2; the tolerance allows for frames that do not land
  // exactly on the bottom of the dip.
  EXPECT_NEAR(lowest, home.y - 3.0f, 0.15f);
  // An exact comparison: the motion has to end on the home position itself, not merely close to
  // it.
  EXPECT_EQ(grill.object->transform.Position(), home);
  EXPECT_FALSE(grill.FullShown());
  EXPECT_FALSE(grill.BarShown());
  EXPECT_EQ(grill.bar->fillAmount, 0.0f);
  EXPECT_TRUE(grill.audio->loop);
}

TEST_F(BurgerMakerTest, SwitchedOffWhileMannedTheNextEntryMakesFoodAgain) {
  Settle();
  player.StandAt(*grill.object);
  RunFor(scene, 5.0f);
  grill.object->SetActive(false);  // ends production; nobody gets a leave call
  // The player leaves while the machine is off, so the old presence must not linger and block the
  // start at the next entry.
  player.WalkAway();
  RunFor(scene, 0.5f);
  grill.object->SetActive(true);
  Settle();
  player.StandAt(*grill.object);
  RunFor(scene, 12.2f);
  EXPECT_TRUE(grill.BarShown());
  EXPECT_EQ(machine.CountBurgersOnTable(), 1);
}

TEST_F(BurgerMakerTest, CreatingAnItemByHandStopsAtCapacity) {
  Settle();
  // Four calls with nobody inside and no frame between them: the capacity of 2 is enforced by the
  // call itself, not by the countdown.
  for (int i = 0; i < 4; ++i) machine.CreateNewBurger();
  EXPECT_EQ(machine.CountBurgersOnTable(), 2);
  EXPECT_TRUE(grill.FullShown());
}

class MissingPartTest : public ::testing::TestWithParam<const char*> {};

// A scene that leaves out a part the machine needs is reported, and the game goes on.
TEST_P(MissingPartTest, IsReportedAndTheMachineMakesNothing) {
  eng::Scene scene;
  MachineRig grill{scene, "Grill", {0.0f, 0.0f, 0.0f}};
  Walker player{scene, "Player"};
  game::BurgerMaker& m = *grill.machine;
  // Held as a std::string so that the comparisons below compare text and not pointers.
  const std::string part = GetParam();
  if (part == "imageComponent") m.imageComponent.Reset();
  if (part == "burgerPrefab") m.burgerPrefab.Reset();
  if (part == "tableInventory") m.tableInventory.Reset();
  if (part == "progressBarParent") m.progressBarParent.Reset();
  if (part == "progressBar") m.progressBar.Reset();
  // Capturing starts before the first frame, so a report made as the machine starts up is caught
  // too.
  eng::LogCapture log;
  player.StandAt(*grill.object);
  RunFor(scene, 13.0f);
  // Both direct calls must also make nothing, and the count of 1 below shows that they do not
  // repeat the report.
  m.CreateNewBurger();
  m.IncreaseCapacityAndSpawn();
  EXPECT_EQ(m.CountBurgersOnTable(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "BurgerMaker on 'Grill' has no " + part + "; it makes nothing."), 1);
  player.WalkAway();
  RunFor(scene, 0.1f);
}

// Each name must match both a branch in the test and the field name in the logged message. A name
// without a branch would leave the machine complete, and the test would fail.
INSTANTIATE_TEST_SUITE_P(Parts, MissingPartTest,
                         ::testing::Values("imageComponent", "burgerPrefab", "tableInventory", "progressBarParent",
                                           "progressBar"));

}  // namespace
