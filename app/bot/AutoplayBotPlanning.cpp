// What the bot does next: the most urgent task it can do now, when the task in hand is
// done, and whether a new one is worth dropping it for.
#include "app/bot/AutoplayBot.h"

#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/StartMony.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

#include <algorithm>
#include <limits>

namespace app {
namespace {

// From this amount on, the station's pile is fetched even if it does not yet pay for anything.
constexpr int kPileWorthCollecting = 300;
constexpr float kCustomerClearance = 0.9f;    // a chair is cleaned only once its customer has gone
constexpr double kNextCustomerSeconds = 1.5;  // how long the bot waits at the station for the next order

// Ranks: lower is more urgent.
enum Rank {
  // The position in this list is the priority: Better compares these numbers, so moving an entry
  // changes which task may interrupt which. A default Task has rank 1000, behind all of them.
  kStartMoney,
  kPurchase,
  kPileForPurchase,
  kChairsShort,
  kServe,
  kOrderRestock,
  kRestock,
  kChairs,
  kPile,
  kIdle
};

}  // namespace

// Compares the time as well, so an entry stops counting the moment it expires, whether or not
// Update has removed it yet.
bool AutoplayBot::Reachable(const eng::GameObject& object) const {
  for (const auto& [o, until] : avoid_)
    if (o.Get() == &object && until > Now()) return false;
  return true;
}

// Takes the middle of the volume's bounding box to the nearest navmesh point. A box from (2, 0, 4)
// to (4, 2, 8) has its middle at (3, 1, 6); x and z then come from the mesh and the height from
// the player.
bool AutoplayBot::SpotFor(const eng::Collider& volume, eng::Vec3& spot) const {
  const eng::WorldShape shape = volume.World();
  const eng::Vec3 middle = (shape.aabbMin + shape.aabbMax) * 0.5f;
  const std::optional<eng::Vec3> onMesh = scene_.Nav().ClosestPoint(middle);
  if (!onMesh) return false;
  spot = eng::Vec3(onMesh->x, PlayerPosition().y, onMesh->z);
  return true;
}

// Writes out only on success, so Decide can pass the same Task to one attempt after another. The
// new task has arrived at -1, meaning the walk is still ahead, and gets its rank later from
// Decide.
bool AutoplayBot::Make(Job job, const eng::GameObject& object, Task& out) const {
  const eng::Collider* volume = VolumeOf(object);
  if (!volume || !Reachable(object)) return false;
  Task t;
  t.job = job;
  t.target = eng::Ref<eng::GameObject>(const_cast<eng::GameObject*>(&object));
  if (!SpotFor(*volume, t.spot)) return false;
  t.started = Now();
  out = t;
  return true;
}

// Returns the largest int when nothing is for sale, which keeps the pile test in Decide from
// seeing a purchase within reach. Points with nothing left to pay are skipped.
int AutoplayBot::CheapestPrice() const {
  int cheapest = std::numeric_limits<int>::max();
  for (game::PayInPoint* p : Active(catalog_.payIns))
    if (p->RemainingCost() >= 1) cheapest = std::min(cheapest, p->RemainingCost());
  for (game::GrillPayPoint* p : Active(catalog_.grillPoints))
    if (p->AmountToDeduct() >= 1) cheapest = std::min(cheapest, p->AmountToDeduct());
  return cheapest;
}

bool AutoplayBot::FindPurchase(Task& out) const {
  const int wallet = WalletAmount();
  int best = std::numeric_limits<int>::max();
  const eng::GameObject* choice = nullptr;
  auto consider = [&](const eng::GameObject& owner, int remaining) {
    // Only prices the wallet covers in full count. With 100 in hand and points at 70, 40 and 150,
    // the choice is 40; on a tie the first one seen stays.
    if (remaining >= 1 && remaining <= wallet && remaining < best && Reachable(owner)) {
      best = remaining;
      choice = &owner;
    }
  };
  for (game::PayInPoint* p : Active(catalog_.payIns)) consider(p->Owner(), p->RemainingCost());
  for (game::GrillPayPoint* p : Active(catalog_.grillPoints)) consider(p->Owner(), p->AmountToDeduct());
  return choice && Make(Job::Buy, *choice, out);
}

bool AutoplayBot::NeedChairs() const {
  int free = 0;
  // Each chair adds 1 if it is neither occupied nor reserved, otherwise 0.
  for (game::Chair* c : Active(catalog_.chairs)) free += !c->IsOccupied() && !c->IsReserved();
  if (free < 2) return true;
  // Even with two chairs free, a customer who is ready to sit but still in the queue is a sign of
  // shortage.
  for (game::NPCController* c : Active(catalog_.customers))
    if (c->IsReadyToSit() && c->IsInQueue()) return true;
  return false;
}

// Picks the nearest chair that needs cleaning, can be reached and has no customer close by.
bool AutoplayBot::FindDirtyChair(Task& out) const {
  const std::vector<game::NPCController*> customers = Active(catalog_.customers);
  const eng::Vec3 me = PlayerPosition();
  float nearest = std::numeric_limits<float>::max();
  const eng::GameObject* choice = nullptr;
  for (game::Chair* c : Active(catalog_.chairs)) {
    if (!c->NeedsCleaning() || !Reachable(c->Owner())) continue;
    const eng::Vec3 at = c->Owner().transform.Position();
    bool clear = true;
    // One customer within 0.9 of the chair is enough to rule it out for now.
    for (const game::NPCController* n : customers)
      clear &= FlatDistance(n->OwnerTransform().Position(), at) > kCustomerClearance;
    if (!clear) continue;
    const float d = FlatDistance(me, at);
    if (d < nearest) {
      nearest = d;
      choice = &c->Owner();
    }
  }
  return choice && Make(Job::Clean, *choice, out);
}

// For a machine that holds up to 10: 10 stacked means feed; 4 stacked means feed if a worker is
// there, otherwise stand at the machine; 0 stacked with a worker means there is nothing to do yet,
// so false.
bool AutoplayBot::FindRestock(const std::string& kind, Task& out) const {
  const Line* line = LineFor(kind);
  if (!line || line->counter->IsFull()) return false;
  const int stacked = line->machine->CountBurgersOnTable();
  const int capacity = line->machine->maxBurgers;
  // Whole batches save walking; a machine with a worker is never stood at, so take what it has.
  if (stacked >= capacity || (line->staffed && stacked >= 1)) return Make(Job::Feed, line->feeder->Owner(), out);
  if (!line->staffed) return Make(Job::Produce, line->machine->Owner(), out);
  return false;
}

// Tries the possible tasks in a fixed order and returns the first that works, so the order of
// these blocks matters as much as the ranks. It reads task_ as well, so what the bot is doing now
// affects the answer.
AutoplayBot::Task AutoplayBot::Decide() {
  Task t;
  // Stamps the task the last Make filled in; lastLook is set to now so that the next rethink is
  // half a second off at the earliest.
  auto ranked = [&](Rank rank) {
    t.lastLook = Now();
    t.rank = rank;
    return t;
  };
  // A full wallet takes nothing from a pile: its coins wait there.
  const bool walletHasRoom = wallet_ && wallet_->Room() > 0;
  for (game::StartMony* pile : Active(catalog_.startPiles))
    if (walletHasRoom && pile->currentMoneyAmount > 0 && Make(Job::Collect, pile->Owner(), t)) return ranked(kStartMoney);
  if (FindPurchase(t)) return ranked(kPurchase);

  game::MoneyDrop* pile = station_ ? station_->moneyDrop.Get() : nullptr;
  // A missing or inactive pile counts as 0, so the tests for pileAmount > 0 below also guard the
  // pointer.
  const int pileAmount = pile && pile->Owner().IsActiveInScene() ? pile->currentMoneyAmount : 0;
  // The sum is made in 64 bits so that a large wallet plus a large pile cannot overflow. With 50
  // in hand, 60 in the pile and a cheapest price of 100, 110 is enough and the bot goes.
  if (walletHasRoom && pileAmount > 0 && (int64_t{WalletAmount()} + pileAmount >= CheapestPrice() || pileAmount >= kPileWorthCollecting) &&
      Make(Job::Collect, pile->Owner(), t))
    return ranked(kPileForPurchase);
  // Once among the tables, clean every dirty chair before walking back.
  if ((NeedChairs() || task_.job == Job::Clean) && FindDirtyChair(t)) return ranked(kChairsShort);

  // At one feeder, pass by the others whose machines hold food before walking back.
  if (task_.job == Job::Feed)
    for (const Line& l : lines_)
      if (task_.target && l.feeder.Get() != task_.target->GetComponent<game::BurgerFlyScript>() &&
          !l.counter->IsFull() && l.machine->CountBurgersOnTable() >= std::min(2, l.machine->maxBurgers) &&
          Make(Job::Feed, l.feeder->Owner(), t))
        return ranked(kOrderRestock);

  if (orders_ && station_) {
    const game::NpcOrderSystem::Order order = orders_->GetCurrentOrder();
    // A quantity below 1 means there is no order to serve at the moment.
    if (order.Quantity >= 1) {
      const Line* line = LineFor(order.Item);
      const int stock = line ? line->counter->ItemCount() : 0;
      // An order already being processed needs just one item to go on, but a new one needs its
      // full quantity. With 2 in stock for an order of 3, the bot restocks first unless the
      // station has already begun.
      if ((station_->IsProcessingOrder() ? stock >= 1 : stock >= order.Quantity) &&
          Make(Job::Serve, station_->Owner(), t))
        return ranked(kServe);
      if (FindRestock(order.Item, t)) return ranked(kOrderRestock);
    }
  }
  // Fill the emptiest counter of the machines that are open.
  std::vector<const Line*> byStock;
  for (const Line& l : lines_) byStock.push_back(&l);
  // A stable sort keeps counters with equal stock in the order of lines_, so the choice does not
  // jump between them.
  std::stable_sort(byStock.begin(), byStock.end(),
                   [](const Line* a, const Line* b) { return a->counter->ItemCount() < b->counter->ItemCount(); });
  for (const Line* l : byStock)
    if (FindRestock(l->kind, t)) return ranked(kRestock);
  if (FindDirtyChair(t)) return ranked(kChairs);
  // Nothing else is left to do, so even a small pile is worth the walk.
  if (pileAmount > 0 && Make(Job::Collect, pile->Owner(), t)) return ranked(kPile);
  if (station_ && Make(Job::Wait, station_->Owner(), t)) return ranked(kIdle);
  // Job::None counts as finished, so Update asks again in the next frame.
  return Task{};
}

// Tells whether to let go of a task: its goal is met, its target is gone, or it has taken too
// long. The time limits keep the bot from getting stuck on a target that does not react.
bool AutoplayBot::Finished(const Task& task) const {
  if (task.job == Job::None) return true;
  if (!IsLive(task.target)) return true;
  const double now = Now();
  // Stays at -1 while walking, so the tests on held below cannot pass before arrival.
  const double held = task.arrived >= 0.0 ? now - task.arrived : -1.0;
  switch (task.job) {
    case Job::Collect: {
      const auto* pile = task.target->GetComponent<game::MoneyPile>();
      return !pile || pile->currentMoneyAmount <= 0 || held > 0.6;
    }
    case Job::Buy: {
      // A grill point waits for a second of stillness, then pays in about 200 steps.
      const bool grill = task.target->GetComponent<game::GrillPayPoint>() != nullptr;
      // At 60 steps a second, a grill point takes about 1 + 200 / 60 = 4.3 seconds, which fits
      // within the 6.
      return held > (grill ? 6.0 : 2.0);
    }
    case Job::Clean: {
      const auto* chair = task.target->GetComponent<game::Chair>();
      return !chair || !chair->NeedsCleaning() || held > 3.0;
    }
    case Job::Serve: {
      // Also true while walking, when held is -1; after arrival it gives the station a moment to
      // notice the player.
      if (held < 0.4) return false;
      const game::NpcOrderSystem::Order order = orders_->GetCurrentOrder();
      const Line* line = LineFor(order.Item);
      const int stock = line ? line->counter->ItemCount() : 0;
      if (station_->IsProcessingOrder()) {
        // The counter ran dry in the middle of an order: fetch more (the station waits).
        return line && stock == 0 && now - counterSeenAt_ > 1.0;
      }
      // The order has not begun and the counter cannot cover it: leaving lets Decide choose a
      // restock.
      if (order.Quantity >= 1) return stock < order.Quantity;
      // Between two customers: the next one is on its way to the cashier.
      return now - servedAt_ > kNextCustomerSeconds;
    }
    case Job::Produce: {
      const auto* machine = task.target->GetComponent<game::BurgerMaker>();
      if (!machine || machine->CountBurgersOnTable() >= machine->maxBurgers) return true;
      // A worker has taken over this machine since the bot chose it.
      for (const Line& l : lines_)
        if (l.machine.Get() == machine && l.staffed) return true;
      // Counted from the start of the task and not from arrival, so the walk is part of the 60
      // seconds.
      return now - task.started > 60.0;
    }
    case Job::Feed: {
      const auto* feeder = task.target->GetComponent<game::BurgerFlyScript>();
      // With nothing left on the machine there is nothing more to feed, even if the counter has
      // room.
      if (!feeder || !feeder->burgerMaker || feeder->burgerMaker->CountBurgersOnTable() == 0) return true;
      const auto* counter =
          feeder->tableTransform ? feeder->tableTransform->GetComponent<game::TableInventory>() : nullptr;
      return !counter || counter->IsFull() || held > 12.0;
    }
    // Waiting does not end by itself while the target lives; Better replaces it as soon as a more
    // urgent task turns up.
    case Job::Wait: return false;
    case Job::None: return true;
  }
  return true;
}

bool AutoplayBot::Better(const Task& candidate) const {
  if (candidate.job == Job::None) return false;
  // The same job at the same target would only restart the walk and the timers.
  if (candidate.job == task_.job && candidate.target.Get() == task_.target.Get()) return false;
  // An equal rank is not enough, otherwise two tasks of the same rank could keep replacing each
  // other.
  if (candidate.rank >= task_.rank) return false;
  switch (task_.job) {
    case Job::Produce:
    case Job::Feed:
    case Job::Wait: return true;
    // A started order is seen through; before that, the bot may leave for something more urgent.
    case Job::Serve: return !station_ || !station_->IsProcessingOrder();
    // Collect, Buy and Clean are short and have their own time limits in Finished, so they run to
    // their end.
    default: return false;
  }
}

}  // namespace app
