// The restaurant's level file: every part of the game is wired in, and its layout keeps
// the promises the components rely on (where the queue's head stands, where workers
// stand, which chair belongs to which table, what the save file lists, what things cost).
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Rect.h"
#include "game/GameComponents.h"
#include "game/ads/ActivateObject.h"
#include "game/ads/AdsInitializer.h"
#include "game/ads/BannerAd.h"
#include "game/ads/DeactivateObject.h"
#include "game/ads/PauseUnderPanel.h"
#include "game/ads/RewardedAdsButton.h"
#include "game/ads/SettingsManager.h"
#include "game/ads/ToggleObject.h"
#include "game/customers/NPCPool.h"
#include "game/customers/NPCSpawner.h"
#include "game/customers/Waypoint.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/DoorOpener.h"
#include "game/effects/RotatingObject.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/StartMony.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerMovement.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/CounterFullSign.h"
#include "game/production/TableInventory.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/BurgerGrillUpgrade.h"
#include "game/purchases/MachineBuy.h"
#include "game/purchases/OpenWorker.h"
#include "game/purchases/UpgradeMachine.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"
#include "game/service/Table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

// Everything in the scene but the templates, active or not.
void Walk(const eng::GameObject& o, const std::function<void(const eng::GameObject&)>& f) {
  // The object itself comes first, then each child's subtree, so parents are visited before their
  // children. No active check is made here: machines, workers and pay points that are switched off
  // at the start must still be found.
  f(o);
  for (const eng::GameObject* c : o.transform.Children()) Walk(*c, f);
}

// Collects the T components of the scene in hierarchy order. The "Templates" root is skipped with
// all below it, because a component on a template would otherwise count towards the exact numbers
// the tests expect, such as one door or three feeders.
template <class T>
std::vector<T*> All(const eng::Scene& scene) {
  std::vector<T*> out;
  // Compared by address with the roots below. If no such object exists the pointer matches no
  // root, and the whole scene is walked.
  const eng::GameObject* templates = scene.FindPath("Templates");
  for (const eng::GameObject* root : scene.Roots())
    if (root != templates)
      Walk(*root, [&](const eng::GameObject& o) {
        // An object that carries several T components adds each of them, so the result counts
        // components, not objects.
        for (T* t : o.GetComponents<T>()) out.push_back(t);
      });
  return out;
}

// The first trigger collider on the object itself, passing over solid ones; children are not
// searched. The result is null when there is no trigger, and many callers dereference it directly,
// so use it that way only on objects that the level gives a trigger.
const eng::Collider* Volume(const eng::GameObject& o) {
  for (const eng::Collider* c : o.GetComponents<eng::Collider>())
    if (c->isTrigger) return c;
  return nullptr;
}

// Loads the level once for the whole suite, and the tests share that one scene. No test steps it,
// so they see the objects as the file places them. Whatever a test adds or changes stays for the
// tests that run after it, which is why helper objects are destroyed before the test ends.
class Level : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Registration comes before the load, since the loader has to turn the component entries of
    // the file into the game's own types.
    game::RegisterGameComponents();
    scene_ = new eng::Scene();
    std::string error;
    // The outcome is only stored here. SetUp asserts it, so a level that fails to load is reported
    // by each test together with the loader's message.
    loaded_ =
        eng::SceneLoader::LoadFile(*scene_, std::string(RESTAURANT_SOURCE_DIR) + "/scenes/restaurant.json", error);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete scene_;
    delete error_;
  }
  // A fatal failure in SetUp keeps the test body from running, so the bodies can use the scene
  // without checking that it loaded.
  void SetUp() override { ASSERT_TRUE(loaded_) << *error_; }

  // Whether a customer standing at `at` touches `volume`.
  static bool CustomerTouches(eng::Vec3 at, const eng::Collider& volume) {
    // A throwaway capsule stands in for the customer. Its centre lies 0.9 above `at`, half of its
    // 1.8 height, so `at` is where the feet are, and the radius of 0.3 lets it touch a volume
    // whose edge is a little way off.
    eng::GameObject& probe = scene_->CreateObject("Probe");
    probe.transform.SetPosition(at);
    auto& body = probe.AddComponent<eng::Collider>();
    body.shape = "capsule";
    body.center = {0.0f, 0.9f, 0.0f};
    body.radius = 0.3f;
    body.height = 1.8f;
    const bool touches = eng::PhysicsWorld::Overlap(body.World(), volume.World());
    // The answer is taken before this, because `body` belongs to the probe and goes with it.
    // Removing the probe at once keeps it out of the scene that the other tests look at.
    scene_->DestroyNow(probe);
    return touches;
  }
  static eng::Scene& S() { return *scene_; }

  static eng::Scene* scene_;
  static bool loaded_;
  static std::string* error_;
};
eng::Scene* Level::scene_ = nullptr;
bool Level::loaded_ = false;
std::string* Level::error_ = nullptr;

// Follows a customer's way in from the spawn position through the queue slots to the exit. Slot 0
// is the head of the queue and slot 1 the place behind it; the two are tested against the same two
// volumes with opposite expectations.
TEST_F(Level, TheCustomersComeInAtTheDoorAndQueueWithTheirHeadAtTheCashierAndTheStation) {
  const auto doors = All<game::DoorOpener>(S());
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_TRUE(CustomerTouches(game::NPCPool::kSpawnPosition, *Volume(doors[0]->Owner())))
      << "the door opens at the entry";
  EXPECT_TRUE(doors[0]->doorPart1 && doors[0]->doorPart2);

  const auto spawners = All<game::NPCSpawner>(S());
  ASSERT_EQ(spawners.size(), 1u);
  const game::NPCSpawner& spawner = *spawners[0];
  // Fatal, because slots 0 and 1 are indexed further down.
  ASSERT_GE(spawner.waypoints.size(), 6u);
  for (const auto& slot : spawner.waypoints) {
    ASSERT_TRUE(slot);
    EXPECT_NE(slot->GetComponent<game::Waypoint>(), nullptr) << slot->Path();
    // ClosestPoint gives an empty optional when it finds no walkable place, so a slot moved off
    // the navmesh fails here by its path.
    EXPECT_TRUE(S().Nav().ClosestPoint(slot->transform.Position()).has_value()) << slot->Path();
  }
  const eng::Collider& cashier = *Volume(S().FindFirst<game::NpcOrderSystem>()->Owner());
  const eng::Collider& station = *Volume(S().FindFirst<game::SellStation>()->Owner());
  const eng::Vec3 head = spawner.waypoints[0]->transform.Position(), next = spawner.waypoints[1]->transform.Position();
  EXPECT_TRUE(CustomerTouches(head, cashier));
  EXPECT_TRUE(CustomerTouches(head, station));
  // The second slot has to lie far enough back that even the customer's 0.3 radius stays out of
  // both volumes. Moving the slots closer together or enlarging a trigger can break this.
  EXPECT_FALSE(CustomerTouches(next, cashier)) << "only the head of the queue orders";
  EXPECT_FALSE(CustomerTouches(next, station));
  EXPECT_TRUE(spawner.targetPosition && Volume(*spawner.targetPosition)) << "the exit point";
  EXPECT_TRUE(spawner.noAvailableChairCanvas) << "the no-chair sign";
  // The initial pool must cover a full queue: with six slots, for example, it needs at least six
  // customers.
  EXPECT_GE(S().FindFirst<game::NPCPool>()->initialPoolSize, static_cast<int>(spawner.waypoints.size()));
}

TEST_F(Level, EachCounterIsFedByItsMachinesFeeder) {
  const game::SellStation& station = *S().FindFirst<game::SellStation>();
  // The key is the kind each field of the sell station should hold. DetermineItemType works the
  // kind out from the counter object itself, so two counters swapped in the level fail the
  // comparison below.
  const std::map<std::string, eng::GameObject*> counters = {{"Burger", station.burgerTable.Get()},
                                                            {"French Fries", station.friesTable.Get()},
                                                            {"Soda", station.sodaMachine.Get()}};
  EXPECT_TRUE(station.moneyDrop && station.npcTransform && station.bonusIndicatorObject && station.timerText);
  const auto feeders = All<game::BurgerFlyScript>(S());
  // Three feeders in all, together with exactly one for each of the three counters below, leaves
  // no feeder that points at some other table.
  EXPECT_EQ(feeders.size(), 3u);
  for (const auto& [kind, counter] : counters) {
    ASSERT_NE(counter, nullptr) << kind;
    EXPECT_EQ(game::SellStation::DetermineItemType(*counter), kind);
    const auto* stock = counter->GetComponent<game::TableInventory>();
    ASSERT_NE(stock, nullptr) << kind;
    int feeding = 0;
    for (const game::BurgerFlyScript* f : feeders) {
      if (f->tableTransform.Get() != counter) continue;
      ++feeding;
      ASSERT_TRUE(f->burgerMaker) << kind;
      // Machine, feeder and counter must name the same item prefab. The comparison is by address,
      // so a lookalike prefab does not pass.
      EXPECT_EQ(f->burgerMaker->burgerPrefab.Get(), stock->itemPrefab.Get())
          << "the machine makes what the counter holds";
      EXPECT_EQ(f->burgerPrefab.Get(), stock->itemPrefab.Get());
      // The link has to run both ways: the feeder names its machine, and that machine names this
      // same feeder.
      EXPECT_EQ(f->burgerMaker->burgerFlyScript.Get(), f);
    }
    // Zero means nothing carries the machine's food to this counter; two means two feeders share
    // it.
    EXPECT_EQ(feeding, 1) << kind;
    const auto* sign = counter->GetComponent<game::CounterFullSign>();
    ASSERT_NE(sign, nullptr) << kind << ": a full counter shows why its feeder is idle";
    EXPECT_EQ(sign->counter.Get(), stock);
    ASSERT_TRUE(sign->sign) << kind;
    EXPECT_FALSE(sign->sign->IsActive()) << kind << ": hidden on an empty counter";
  }
}

TEST_F(Level, TheMachinesAreBoughtUpgradedAndStaffedAtPayPoints) {
  const auto grills = All<game::BurgerGrillPurchase>(S());
  ASSERT_EQ(grills.size(), 1u);
  // The bought object may be a parent that holds the machine, so the BurgerMaker is searched for
  // below it. The order system, checked next, has to name the very object that carries the
  // component.
  const game::BurgerMaker* grill = grills[0]->burgerGrill->GetComponentInChildren<game::BurgerMaker>();
  ASSERT_NE(grill, nullptr) << "the grill purchase activates the grill";
  EXPECT_EQ(grill->Owner().Path(), S().FindFirst<game::NpcOrderSystem>()->burgerGrillObject->Path());
  const auto upgrades = All<game::BurgerGrillUpgrade>(S());
  EXPECT_GE(upgrades.size(), 2u);
  for (const game::BurgerGrillUpgrade* u : upgrades) EXPECT_EQ(u->burgerMaker.Get(), grill) << u->Owner().Path();

  const game::NpcOrderSystem& orders = *S().FindFirst<game::NpcOrderSystem>();
  // Machine points buy the two machines after the grill; staff points hire the cashier,
  // the runner and the cleaner.
  std::set<const eng::GameObject*> bought, hired;
  // Staff are told apart by tag, while `hired` holds the objects themselves.
  std::set<std::string> hires;
  for (const game::MachineBuy* b : All<game::MachineBuy>(S())) {
    ASSERT_TRUE(b->machine) << b->Owner().Path();
    // The same component sells machines and staff; what it activates decides which, a machine
    // being an object with a BurgerMaker on it.
    const bool machine = b->machine->GetComponent<game::BurgerMaker>() != nullptr;
    (machine ? bought : hired).insert(b->machine.Get());
    if (!machine) hires.insert(b->machine->Tag());
  }
  // Sets drop duplicates, so two points that both buy the soda machine would leave a single entry
  // and fail here.
  EXPECT_EQ(bought,
            (std::set<const eng::GameObject*>{orders.sodaMachineObject.Get(), orders.friesMachineObject.Get()}));
  EXPECT_EQ(hires, (std::set<std::string>{"Cashier", "Cleaner", "Runner"}));
  // The tags alone would not show a second cashier: four staff objects with three different tags
  // still pass the line above, but make this size 4.
  EXPECT_EQ(hired.size(), 3u);
  bought.insert(hired.begin(), hired.end());
  for (const eng::GameObject* m : bought)
    EXPECT_FALSE(m->IsActive()) << m->Path() << " is bought, not there at the start";

  // Machines are gathered, not points: several upgrade points for one machine count once, and the
  // sizes below say how many different machines are covered.
  std::set<const game::BurgerMaker*> upgraded, staffed;
  for (const game::UpgradeMachine* u : All<game::UpgradeMachine>(S())) upgraded.insert(u->burgerMaker.Get());
  for (const game::OpenWorker* w : All<game::OpenWorker>(S())) {
    staffed.insert(w->burgerMaker.Get());
    ASSERT_TRUE(w->NextUpdate) << w->Owner().Path();
    const eng::GameObject& worker = *w->NextUpdate;
    EXPECT_TRUE(worker.CompareTag("Worker")) << worker.Path();
    EXPECT_FALSE(worker.IsActive()) << "hired, not there at the start";
    const eng::Collider* body = worker.GetComponent<eng::Collider>();
    ASSERT_NE(body, nullptr);
    // Overlap compares two shapes directly, so it can be asked about a worker that is still
    // switched off. The worker's own body has to reach into the trigger of the machine it is hired
    // for, judged from where the level places it.
    EXPECT_TRUE(eng::PhysicsWorld::Overlap(body->World(), Volume(w->burgerMaker->Owner())->World()))
        << worker.Path() << " stands in its machine's zone";
  }
  EXPECT_EQ(upgraded.size(), 2u) << "the soda and fries machines";
  EXPECT_EQ(staffed.size(), 3u) << "a worker for every machine";
}

TEST_F(Level, TheTablesHaveTheirOwnChairsAndPlates) {
  const auto tables = All<game::Table>(S());
  ASSERT_GE(tables.size(), 3u);
  std::set<std::string> tags;
  for (const game::Table* t : tables) {
    EXPECT_TRUE(t->burgerInventory && t->friesInventory && t->sodaInventory) << t->Owner().Path();
    int chairs = 0;
    // Direct children only: a chair nested deeper under the table is not counted and would leave
    // the count below too low.
    for (const eng::GameObject* child : t->Owner().transform.Children())
      if (const auto* chair = child->GetComponent<game::Chair>()) {
        ++chairs;
        EXPECT_EQ(chair->table.Get(), t) << child->Path() << " belongs to its own table";
        // The cleaning canvas must hang directly under its own chair; one copied along with a
        // chair but still linked to the first chair's canvas fails here.
        EXPECT_EQ(chair->cleaningCanvas->transform.Parent(), child) << child->Path();
        // The tags are pooled over the tables and compared once at the end. A table with two
        // chairs uses only some of the four, but no chair may carry any other tag.
        tags.insert(child->Tag());
        EXPECT_TRUE(Volume(*child)) << child->Path();
      }
    EXPECT_GE(chairs, 2) << t->Owner().Path();
    EXPECT_LE(chairs, 4) << t->Owner().Path();
    // The three inventories must sit on objects directly below this table, so a plate linked from
    // a neighbouring table is caught.
    for (const auto* plate : {t->burgerInventory.Get(), t->friesInventory.Get(), t->sodaInventory.Get()})
      EXPECT_EQ(plate->Owner().transform.Parent(), &t->Owner());
  }
  EXPECT_EQ(tags, (std::set<std::string>{"LeftChair", "RightChair", "LeftChair2", "RightChair2"}));
}

TEST_F(Level, ThePlayerTheCameraTheMoneyAndTheHeadsUpDisplayAreWired) {
  const eng::GameObject* player = S().FindFirstWithTag("Player");
  ASSERT_NE(player, nullptr);
  const auto* movement = player->GetComponent<game::PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  EXPECT_TRUE(movement->_joystick && movement->_animatorController);
  EXPECT_GT(movement->_moveSpeed, 0.0f);
  // The player has to carry a collider, and its shape is read through Shape(), not from the text
  // in the file.
  EXPECT_EQ(player->GetComponent<eng::Collider>()->Shape(), eng::ColliderShape::Capsule);
  const eng::GameObject* camera = S().FindFirstWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetComponent<game::CameraMovement>()->_player.Get(), player);

  EXPECT_TRUE(S().FindFirst<game::MoneyManager>()->moneyText);
  EXPECT_GT(S().FindFirst<game::StartMony>()->currentMoneyAmount, 0);
  const auto* guide = S().FindFirst<game::ArrowAboveObject>();
  ASSERT_NE(guide, nullptr);
  EXPECT_GE(guide->targets.size(), 2u);
  EXPECT_NE(S().FindFirst<game::RotatingObject>()->Owner().GetComponent<eng::Collider>(), nullptr)
      << "the mascot is tapped on its own shape";

  const auto* rewarded = S().FindFirst<game::RewardedAdsButton>();
  ASSERT_NE(rewarded, nullptr);
  EXPECT_TRUE(rewarded->_showAdButton && rewarded->_yourGameObject);
  // The object the rewarded ad acts on must be another one than the object that holds the button
  // component.
  EXPECT_NE(rewarded->_yourGameObject.Get(), &rewarded->Owner());
  const auto* banner = S().FindFirst<game::BannerAd>();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->_loadBannerButton && banner->_showBannerButton && banner->_hideBannerButton);
  EXPECT_NE(S().FindFirst<game::AdsInitializer>(), nullptr);
  const auto* sound = S().FindFirst<game::SettingsManager>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->soundButton);
  // The list may be empty, but an entry that points at nothing fails.
  for (const auto& source : sound->gameAudioSources) EXPECT_TRUE(source);
  // The gear opens and closes the settings panel, its own button closes it, and the game
  // pauses under it.
  const auto gears = All<game::ToggleObject>(S());
  const auto closes = All<game::DeactivateObject>(S());
  const auto pauses = All<game::PauseUnderPanel>(S());
  ASSERT_EQ(gears.size(), 1u);
  ASSERT_EQ(closes.size(), 1u);
  ASSERT_EQ(pauses.size(), 1u);
  // Both components must point at the same object, and so must the pause check below; otherwise
  // one button would open a panel that the other does not close.
  EXPECT_EQ(gears[0]->objectToToggle.Get(), closes[0]->objectToDeactivate.Get()) << "the settings panel";
  EXPECT_EQ(pauses[0]->panel.Get(), closes[0]->objectToDeactivate.Get());
  // Opening is the toggle's job, so the level holds no separate component that only switches an
  // object on.
  EXPECT_TRUE(All<game::ActivateObject>(S()).empty());
  EXPECT_NE(gears[0]->objectToToggle->GetComponentInChildren<eng::Button>(), nullptr);
}

TEST_F(Level, TheSaveListsEveryBoughtObjectAndEveryPayPointUnderUniqueNames) {
  const auto saves = All<game::SaveManager>(S());
  ASSERT_EQ(saves.size(), 1u);
  const game::SaveManager& save = *saves[0];
  const auto* orders = S().FindFirst<game::NpcOrderSystem>();
  EXPECT_EQ(&save.burgerMachine->Owner(), orders->burgerGrillObject.Get());
  EXPECT_EQ(&save.sodaMachine->Owner(), orders->sodaMachineObject.Get());
  EXPECT_EQ(&save.friesMachine->Owner(), orders->friesMachineObject.Get());

  // Objects are kept by address, to look up what must be saved, and names apart from them, to find
  // clashes. Both sets run across all registries, so a name used in two different registries also
  // counts as listed twice.
  std::set<const eng::GameObject*> listed;
  std::set<std::string> names;
  for (const auto& registry : save.objectStateManagers)
    for (const auto& o : registry->objectsToSave) {
      ASSERT_TRUE(o);
      // insert() reports false in `second` when the name is already in the set.
      EXPECT_TRUE(names.insert(o->Name()).second) << o->Name() << " is listed twice";
      listed.insert(o.Get());
    }
  // Gathers what buying can change: the pay points themselves and the objects they switch on or
  // off. Null entries are allowed here and skipped at the end, since a point need not have a
  // successor. The text only serves the failure message.
  std::vector<std::pair<const eng::GameObject*, std::string>> wanted;  // object, why
  for (const auto* b : All<game::MachineBuy>(S()))
    for (const auto* o : {&b->Owner(), b->machine.Get(), b->ActiveNext.Get(), b->ActiveNext2.Get()})
      wanted.emplace_back(o, b->Owner().Name());
  for (const auto* u : All<game::UpgradeMachine>(S()))
    wanted.insert(wanted.end(), {{&u->Owner(), ""}, {u->NextUpdate.Get(), ""}});
  // For a staffing point NextUpdate is the worker, so both the point and the worker it brings in
  // have to be listed.
  for (const auto* w : All<game::OpenWorker>(S()))
    wanted.insert(wanted.end(), {{&w->Owner(), ""}, {w->NextUpdate.Get(), ""}});
  for (const auto* u : All<game::BurgerGrillUpgrade>(S()))
    wanted.insert(wanted.end(), {{&u->Owner(), ""}, {u->nextUpgradeObject.Get(), ""}});
  for (const auto* g : All<game::BurgerGrillPurchase>(S())) {
    wanted.emplace_back(g->burgerGrill.Get(), "");
    // The point removes itself; the spot it stands on is switched off by the grill's first burger.
    const eng::GameObject& spot = *g->Owner().transform.Parent();
    // The parent is wanted and not the point, unlike the other kinds of pay point above.
    wanted.emplace_back(&spot, "");
    EXPECT_EQ(g->burgerGrill->GetComponentInChildren<game::BurgerMaker>()->TragetDestroy.Get(), &spot);
  }
  for (const auto* pile : All<game::StartMony>(S())) wanted.emplace_back(&pile->Owner(), "");
  for (const auto& [o, why] : wanted)
    if (o) {
      // A new kind of purchase needs its own loop above; without one its objects are never asked
      // for here.
      EXPECT_TRUE(listed.count(o)) << o->Path() << " is not saved (" << why << ")";
    }
}

// The dearest price is what a few minutes of the late game earn: a next buy is never far off.
TEST_F(Level, PricesClimbFromFiftyCoinsIntoTheHighHundredsAndEveryGrillPriceCanBePaidExactly) {
  // Prices are kept under three different names, cost, grillPrice and upgradeCost, and are brought
  // together so that the cheapest and the dearest are found over all of them.
  std::vector<int> prices;
  for (const auto* p : All<game::PayInPoint>(S())) prices.push_back(p->cost);
  for (const auto* g : All<game::BurgerGrillPurchase>(S())) {
    prices.push_back(g->grillPrice);
    // The price must be a whole number of paying steps. As an example, 100 paid in steps of 5
    // reaches 0 after 20 steps, while steps of 30 would go 100, 70, 40, 10 and pass over 0. Check
    // this again after changing a price or the step rule.
    EXPECT_EQ(g->grillPrice % g->CalculateDeductionAmount(g->grillPrice), 0) << g->Owner().Path();
  }
  for (const auto* u : All<game::BurgerGrillUpgrade>(S())) {
    prices.push_back(u->upgradeCost);
    EXPECT_EQ(u->upgradeCost % u->CalculateDeductionAmount(u->upgradeCost), 0)
        << u->Owner().Path() << ": a run completes only on exactly 0";
  }
  // Fatal, because the minimum and maximum of an empty list would dereference its end.
  ASSERT_FALSE(prices.empty());
  EXPECT_GE(*std::min_element(prices.begin(), prices.end()), 50);
  EXPECT_GE(*std::max_element(prices.begin(), prices.end()), 700);
  // Taking the first purchase is enough, as another test holds the level to exactly one.
  EXPECT_LE(All<game::BurgerGrillPurchase>(S())[0]->grillPrice, S().FindFirst<game::StartMony>()->currentMoneyAmount)
      << "the starting money buys the grill";
}

// Each grill point's fill bar starts where the point itself puts an empty bar, so the
// first paying step does not make it jump.
TEST_F(Level, EveryGrillFillBarStartsWhereAnEmptyBarSits) {
  // The points are not const here, because the test calls a method that moves their bars.
  std::vector<game::GrillPayPoint*> points = All<game::GrillPayPoint>(S());
  ASSERT_EQ(points.size(), 4u);
  for (game::GrillPayPoint* point : points) {
    // `bar` is a reference to the live rectangle, while size and position are copies of what the
    // level file says. They must be taken before the call below, or the bar would be compared with
    // itself.
    const eng::Rect& bar = *point->uiImageTransform;
    const eng::Vec2 size = bar.size, position = bar.anchoredPosition;
    // The argument is the amount still to pay, so handing over the full price means that nothing
    // has been paid and the bar is drawn empty.
    point->RestoreAmountToDeduct(point->Price());  // shows the bar for nothing paid
    EXPECT_FLOAT_EQ(size.y, bar.size.y) << point->Owner().Path();
    EXPECT_NEAR(position.y, bar.anchoredPosition.y, 1e-3f) << point->Owner().Path();
  }
}

// Where the cook stands to work: every machine's stand, feeder, the sell station, the money
// piles and every chair (to clean it). The cook walks between any two of them along the
// shortest way round the counters (the navmesh's, made for the cook's radius); no walk
// touches a pay point, with a little room to spare, so crossing the floor never stops on
// one and pays into it by accident.
TEST_F(Level, NoWalkBetweenTwoStationsTouchesAPayPoint) {
  // Each station is its path, for the messages, and the spot where the walk starts or ends.
  std::vector<std::pair<std::string, eng::Vec3>> stations;
  // Uses the middle of the trigger, so an object added this way must have one.
  auto add = [&](const eng::GameObject& o) { stations.emplace_back(o.Path(), Volume(o)->World().center); };
  for (const auto* c : All<game::BurgerMaker>(S())) add(c->Owner());
  for (const auto* c : All<game::BurgerFlyScript>(S())) add(c->Owner());
  // The sell station's trigger also takes in the head of the queue, so its middle is not used; the
  // spot lies 0.6 along z from the object's own position.
  for (const auto* c : All<game::SellStation>(S()))
    stations.emplace_back(c->Owner().Path(), c->Owner().transform.Position() + eng::Vec3(0.0f, 0.0f, 0.6f));
  for (const auto* c : All<game::MoneyDrop>(S())) add(c->Owner());
  for (const auto* c : All<game::StartMony>(S())) add(c->Owner());
  for (const auto* c : All<game::Chair>(S())) add(c->Owner());
  ASSERT_GE(stations.size(), 20u);

  std::vector<const eng::GameObject*> points;
  for (const auto* c : All<game::BurgerGrillPurchase>(S())) points.push_back(&c->Owner());
  for (const auto* c : All<game::BurgerGrillUpgrade>(S())) points.push_back(&c->Owner());
  for (const auto* c : All<game::MachineBuy>(S())) points.push_back(&c->Owner());
  for (const auto* c : All<game::UpgradeMachine>(S())) points.push_back(&c->Owner());
  for (const auto* c : All<game::OpenWorker>(S())) points.push_back(&c->Owner());
  // Points that are switched off at the start are included, since they may appear later in the
  // game. The exact number makes a newly added point of these kinds show up here, so that its
  // place is considered and the number updated.
  ASSERT_EQ(points.size(), 16u);

  // The cook's body, a little wider, moved along each walk.
  eng::GameObject& cook = S().CreateObject("WalkingCook");
  auto& body = cook.AddComponent<eng::Collider>();
  body.shape = "capsule";
  body.center = {0.0f, 1.0f, 0.0f};
  // The cook's 0.4 plus 0.1 of spare room: a walk fails when a pay point comes within 0.5 of its
  // line.
  body.radius = 0.4f + 0.1f;
  body.height = 2.0f;
  // The body is kept at the player's own height; only x and z are taken from the walk, so the
  // height of the navmesh does not affect the overlap.
  const float floorY = S().FindFirstWithTag("Player")->transform.Position().y;
  int walks = 0;
  for (size_t i = 0; i < stations.size(); ++i)
    for (size_t j = i + 1; j < stations.size(); ++j) {
      std::vector<eng::Vec3> corners;
      ASSERT_TRUE(S().Nav().FindPath(stations[i].second, stations[j].second, corners))
          << stations[i].first << " to " << stations[j].first;
      ++walks;
      // A set, so that a point touched by many samples of one walk is reported once.
      std::set<const eng::GameObject*> touched;
      // Written as k + 1 < size() because size() is unsigned: with no corners, size() - 1 would
      // wrap round to a huge number.
      for (size_t k = 0; k + 1 < corners.size(); ++k) {
        const eng::Vec3 a = corners[k], b = corners[k + 1];
        // Keeps the samples no more than about 0.05 apart. A leg of 1.02 gives 1 + 20 = 21 steps
        // of just under 0.049; a leg of length zero still gives 1, so the division below never has
        // a zero divisor.
        const int samples = 1 + static_cast<int>(eng::Length(b - a) / 0.05f);
        // Runs up to and including `samples`, so both corners of the leg are tested.
        for (int n = 0; n <= samples; ++n) {
          const eng::Vec3 p = a + (b - a) * (static_cast<float>(n) / static_cast<float>(samples));
          cook.transform.SetPosition({p.x, floorY, p.z});
          for (const eng::GameObject* point : points)
            if (eng::PhysicsWorld::Overlap(body.World(), Volume(*point)->World())) touched.insert(point);
        }
      }
      // ADD_FAILURE does not end the test, so one run lists all the walks that touch a point, with
      // the place of the point to move.
      for (const eng::GameObject* point : touched)
        ADD_FAILURE() << "the walk from " << stations[i].first << " to " << stations[j].first << " touches "
                      << point->Path() << " at " << point->transform.Position().x << ","
                      << point->transform.Position().z;
    }
  // The scene is shared, so the test body must not stay behind in it.
  S().DestroyNow(cook);
  // Shows that the loops really ran. n stations give n(n-1)/2 walks: 20 give 190, which is too
  // few, and 21 give 210.
  EXPECT_GT(walks, 200);
}

}  // namespace
