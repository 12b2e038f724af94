// What each pay-in point hands over once paid, and what the save file holds afterwards.
#include "PurchaseScene.h"

#include "engine/core/Log.h"

#include "game/effects/ScaleObject.h"
#include "game/purchases/MachineBuy.h"
#include "game/purchases/OpenWorker.h"
#include "game/purchases/UpgradeMachine.h"

namespace {

using purchases_test::PurchaseScene;
using purchases_test::SaveSetup;

constexpr int kCost = 100;

// Fills in the four fields shared by the pay points used here and returns the concrete component,
// so the caller can link the fields of its own type. The object doubles as the target image, and
// optional links such as the coin sound stay unset. Callers finish linking before they step the
// scene.
template <class Point>
Point& CommonSetup(PurchaseScene& s, eng::GameObject& object) {
  auto& point = object.AddComponent<Point>();
  point.moneyManager = *s.wallet;
  point.cost = kCost;
  point.imageRectTransform = object;
  point.playerTransform = *s.player;
  return point;
}

// Long enough for one burst to pay the whole price.
void PayUp(PurchaseScene& s) { s.Run(40, 0.02f); }

// Objects are tracked before the payment because the registry can only save what it already lists.
// FriesWorkerPoint is left untracked, so it is checked live and not through SavedActive, which
// fails the test for a name missing from the file.
TEST(MachineBuy, SwitchesOnTheMachineAndFollowersThenSavesItselfOff) {
  PurchaseScene s(1000);
  auto& grill = s.Machine("Grill");
  SaveSetup save(s, grill);
  auto& machine = s.scene.CreateObject("NewMachine");
  machine.AddComponent<game::ScaleObject>();
  machine.SetActive(false);
  auto& next = s.scene.CreateObject("FriesUpgradePoint");
  next.SetActive(false);
  auto& next2 = s.scene.CreateObject("FriesWorkerPoint");
  next2.SetActive(false);
  auto& register_ = s.Sound("CashRegister");

  auto& object = s.PointObject("BuyFries");
  auto& buy = CommonSetup<game::MachineBuy>(s, object);
  buy.machine = machine;
  buy.ActiveNext = next;
  buy.ActiveNext2 = next2;
  buy.CashRegisterSound = register_;
  save.Track(object);
  save.Track(machine);
  save.Track(next);

  PayUp(s);
  // The player is never moved in this test and the point's volume surrounds the origin, so
  // stepping the scene is enough to start the payment. A price of 100 out of 1000 leaves 900, both
  // in the wallet and in the file.
  EXPECT_FALSE(object.IsActive());
  EXPECT_TRUE(machine.IsActive());
  EXPECT_TRUE(next.IsActive());
  EXPECT_TRUE(next2.IsActive());
  EXPECT_EQ(register_.PlayCount(), 1);
  EXPECT_EQ(s.wallet->playerMoney, 1000 - kCost);
  // The last save comes after the point switched itself off.
  EXPECT_FALSE(save.SavedActive("BuyFries"));
  EXPECT_TRUE(save.SavedActive("NewMachine"));
  EXPECT_TRUE(save.SavedActive("FriesUpgradePoint"));
  EXPECT_EQ(save.File()["playerMoney"], 1000 - kCost);

  // The machine pulses: it grows past its resting size and comes back to it.
  s.Run(50, 0.02f);
  // One second after PayUp the scale has to be above 1.5, and four seconds later it must be back
  // at 1.0 within 0.00001, so a pulse that leaves the machine slightly enlarged fails.
  EXPECT_GT(machine.transform.LocalScale().x, 1.5f);
  s.Run(200, 0.02f);
  EXPECT_NEAR(machine.transform.LocalScale().x, 1.0f, 1e-5f);
}

// Machine, ActiveNext and ActiveNext2 are left unset and no SaveSetup is built, so completing the
// purchase must cope with empty links and still switch the point off and play its sound once.
TEST(MachineBuy, WithNothingLinkedStillCompletes) {
  PurchaseScene s(1000);
  auto& register_ = s.Sound("CashRegister");
  auto& object = s.PointObject("BuySomething");
  auto& buy = CommonSetup<game::MachineBuy>(s, object);
  buy.CashRegisterSound = register_;
  PayUp(s);
  EXPECT_FALSE(object.IsActive());
  EXPECT_EQ(register_.PlayCount(), 1);
}

// The machine upgrade and the worker hire: one item more, the next point of the chain,
// and a save made once the point has switched itself off.
struct CapacityCase {
  const char* name;
  bool hireWorker;
  bool withNext;
  int capacity = 2;  // before; an upgrade never takes it past what a machine holds
};
// GoogleTest finds this overload through the namespace of CapacityCase and prints the case name in
// failures; without it the parameter would appear as raw bytes.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }


class CapacityRewards : public testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityRewards, RaiseTheCapacityAndOpenTheNextPoint) {
  const CapacityCase& c = GetParam();
  PurchaseScene s(1000);
  auto& grill = s.Machine("Grill");
  grill.maxBurgers = c.capacity;
  // Added for the worker cases too, so the unchanged scale checked at the end shows that hiring
  // leaves an available pulse unused.
  grill.Owner().AddComponent<game::ScaleObject>();
  SaveSetup save(s, grill);
  // A machine at kLargestCapacity keeps that value, while one below it gains exactly one place: 2
  // becomes 3 when the limit allows it.
  const int expected = std::min(c.capacity + 1, game::BurgerMaker::kLargestCapacity);
  eng::LogCapture log;
  auto& next = s.scene.CreateObject("NextPoint");
  next.SetActive(false);
  auto& done = s.Sound("UpgradeComplete");
  auto& object = s.PointObject("GrillPoint");
  if (c.hireWorker) {
    auto& hire = CommonSetup<game::OpenWorker>(s, object);
    hire.burgerMaker = grill;
    hire.UpgradeCompleteSound = done;
    // When withNext is false the link stays empty, but NextPoint still exists and is tracked. Its
    // live and saved flags can therefore be compared with withNext in every case.
    if (c.withNext) hire.NextUpdate = next;
  } else {
    auto& upgrade = CommonSetup<game::UpgradeMachine>(s, object);
    upgrade.burgerMaker = grill;
    upgrade.machine = grill.Owner();
    upgrade.UpgradeCompleteSound = done;
    if (c.withNext) upgrade.NextUpdate = next;
  }
  save.Track(object);
  save.Track(next);

  PayUp(s);
  EXPECT_FALSE(object.IsActive());
  EXPECT_EQ(grill.maxBurgers, expected);
  // Works in both directions: the message must appear when the capacity could not rise and must be
  // absent when it did. The point still closes, plays its sound and opens the next one at the
  // limit.
  EXPECT_EQ(log.Contains("the most a machine holds; an upgrade adds no more"), expected == c.capacity);
  EXPECT_EQ(next.IsActive(), c.withNext);
  EXPECT_EQ(done.PlayCount(), 1);
  // Saved at once, after the point switched itself off: a crash now never brings it back.
  EXPECT_EQ(save.SavedCapacity("burgerMachine"), expected);
  EXPECT_EQ(save.SavedActive("NextPoint"), c.withNext);
  EXPECT_FALSE(save.SavedActive("GrillPoint"));

  // Only the machine upgrade pulses the machine.
  s.Run(50, 0.02f);
  const float scale = grill.Owner().transform.LocalScale().x;
  if (c.hireWorker) {
    EXPECT_FLOAT_EQ(scale, 1.0f);
  } else {
    EXPECT_GT(scale, 1.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(PayIn, CapacityRewards,
                         testing::Values(CapacityCase{"UpgradeWithNext", false, true},
                                         CapacityCase{"UpgradeAlone", false, false},
                                         CapacityCase{"WorkerWithNext", true, true},
                                         CapacityCase{"WorkerAlone", true, false},
                                         CapacityCase{"UpgradeAtTheMost", false, true, game::BurgerMaker::kLargestCapacity},
                                         CapacityCase{"WorkerAtTheMost", true, true, game::BurgerMaker::kLargestCapacity}),
                         [](const testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.name); });

// A worker already standing in the machine's trigger will not enter it again, so production has to
// restart from the capacity change alone.
TEST(OpenWorker, TheMachineResumesAtOnceForAWorkerAtAFullStack) {
  PurchaseScene s(1000);
  auto& grill = s.Machine("Grill");
  grill.maxBurgers = 1;
  grill.spawnInterval = 1;
  auto& zone = grill.Owner().AddComponent<eng::Collider>();
  zone.isTrigger = true;
  zone.size = {4.0f, 4.0f, 4.0f};
  auto& worker = s.scene.CreateObject("Worker");
  worker.SetTag("Worker");
  worker.transform.SetPosition(grill.Owner().transform.Position());
  worker.AddComponent<eng::Rigidbody>().isKinematic = true;
  worker.AddComponent<eng::Collider>().shape = "capsule";
  // Keeps the player at x = 20, away from the pay point's place at the origin and from the machine
  // at x = 50, so the worker alone occupies the machine's zone.
  s.PlacePlayer(PurchaseScene::kOutside);
  s.Run(150, 0.02f);
  // Three seconds at a spawn interval of 1 would allow more than one item, so a count of 1 shows
  // the machine has stopped at its capacity. Without this check the final count of 2 would not
  // prove a restart.
  ASSERT_EQ(grill.CountBurgersOnTable(), 1);

  auto& done = s.Sound("UpgradeComplete");
  auto& object = s.PointObject("HireWorker");
  auto& hire = CommonSetup<game::OpenWorker>(s, object);
  hire.burgerMaker = grill;
  hire.UpgradeCompleteSound = done;
  s.PlacePlayer(PurchaseScene::kInside);
  PayUp(s);
  ASSERT_FALSE(object.IsActive());
  EXPECT_EQ(grill.maxBurgers, 2);
  // Another 1.2 seconds covers one more spawn interval, and the worker has not moved since the
  // stack was full.
  s.Run(60, 0.02f);
  EXPECT_EQ(grill.CountBurgersOnTable(), 2);
}

}  // namespace
