#include "app/bot/AutoplayBot.h"

#include "app/program/AllComponents.h"
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/StartMony.h"
#include "game/player/PlayerMovement.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

constexpr float kArriveDistance = 0.12f;    // close enough to the spot to stop
constexpr float kCornerDistance = 0.2f;     // a corner of the walk counts as passed
constexpr double kThinkSeconds = 0.5;       // how often the bot reconsiders while it keeps still
constexpr double kInventorySeconds = 30.0;  // how often the bot looks the whole restaurant over again
constexpr double kStuckSeconds = 1.0;       // a walk that gets nowhere for this long is planned again
constexpr int kMaxReplans = 3;
constexpr double kAvoidSeconds = 15.0;  // how long an unreachable object is left alone
constexpr float kStepBack = 1.0f;       // how far past a volume's edge the bot steps to walk in again
constexpr int kPileWorthCollecting = 300;
constexpr float kCustomerClearance = 0.9f;    // a chair is cleaned only once its customer has gone
constexpr double kNextCustomerSeconds = 1.5;  // how long the bot waits at the station for the next order

// Ranks: lower is more urgent.
enum Rank {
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

float FlatDistance(eng::Vec3 a, eng::Vec3 b) { return glm::length(eng::Vec2(a.x - b.x, a.z - b.z)); }

eng::Collider* VolumeOf(const eng::GameObject& object) {
  for (eng::Collider* c : object.GetComponents<eng::Collider>())
    if (c->isTrigger) return c;
  return nullptr;
}

bool IsLive(const eng::Ref<eng::GameObject>& o) { return o && o->IsActiveInScene() && !o->IsDestroying(); }

template <class T>
void Keep(const eng::GameObject& o, std::vector<eng::Ref<T>>& list) {
  if (T* c = o.GetComponent<T>()) list.emplace_back(c);
}

}  // namespace

AutoplayBot::AutoplayBot(eng::Scene& scene) : scene_(scene) {}

const char* AutoplayBot::JobName(Job job) {
  switch (job) {
    case Job::None: return "nothing";
    case Job::Collect: return "collect money";
    case Job::Buy: return "buy";
    case Job::Clean: return "clean a chair";
    case Job::Serve: return "serve";
    case Job::Produce: return "make food";
    case Job::Feed: return "fill a counter";
    case Job::Wait: return "wait";
  }
  return "?";
}

double AutoplayBot::Now() const { return scene_.time.time; }

bool AutoplayBot::FindPlayer() {
  if (player_ && movement_ && joystick_) return true;
  eng::GameObject* player = scene_.FindFirstWithTag("Player");
  if (!player) return false;
  auto* movement = player->GetComponent<game::PlayerMovement>();
  if (!movement || !movement->_joystick) return false;
  player_ = eng::Ref<eng::GameObject>(player);
  movement_ = eng::Ref<game::PlayerMovement>(movement);
  joystick_ = movement->_joystick;
  return true;
}

eng::Vec3 AutoplayBot::PlayerPosition() const { return player_->transform.Position(); }

void AutoplayBot::Catalog::Add(const eng::GameObject& o) {
  Keep(o, payIns);
  Keep(o, grillPoints);
  Keep(o, chairs);
  Keep(o, customers);
  Keep(o, startPiles);
  Keep(o, machines);
  Keep(o, feeders);
  if (o.CompareTag("Worker")) workers.emplace_back(const_cast<eng::GameObject*>(&o));
}

void AutoplayBot::TakeInventory() {
  inventoryAt_ = Now();
  catalog_ = Catalog{};
  ForEachObject(scene_, [&](const eng::GameObject& o) { catalog_.Add(o); });
  wallet_ = eng::Ref<game::MoneyManager>(scene_.FindFirst<game::MoneyManager>());
  station_ = eng::Ref<game::SellStation>(scene_.FindFirst<game::SellStation>());
  orders_ = eng::Ref<game::NpcOrderSystem>(scene_.FindFirst<game::NpcOrderSystem>());
  camera_ = eng::Ref<eng::Camera>(eng::Camera::Main(scene_));
}

template <class T>
std::vector<T*> AutoplayBot::Active(const std::vector<eng::Ref<T>>& list) {
  std::vector<T*> out;
  for (const eng::Ref<T>& r : list)
    if (r && r->Owner().IsActiveInScene() && !r->Owner().IsDestroying()) out.push_back(r.Get());
  return out;
}

void AutoplayBot::ReadLines() {
  linesReadAt_ = Now();
  lines_.clear();
  const std::vector<game::BurgerFlyScript*> feeders = Active(catalog_.feeders);
  std::vector<eng::GameObject*> workers;
  for (const eng::Ref<eng::GameObject>& w : catalog_.workers)
    if (IsLive(w)) workers.push_back(w.Get());
  for (game::BurgerMaker* machine : Active(catalog_.machines)) {
    Line line;
    line.machine = eng::Ref<game::BurgerMaker>(machine);
    for (game::BurgerFlyScript* f : feeders)
      if (f->burgerMaker.Get() == machine && f->tableTransform) {
        line.feeder = eng::Ref<game::BurgerFlyScript>(f);
        line.counter = eng::Ref<game::TableInventory>(f->tableTransform->GetComponent<game::TableInventory>());
        line.kind = game::SellStation::DetermineItemType(*f->tableTransform);
      }
    if (!line.feeder || !line.counter) continue;
    if (const eng::Collider* zone = VolumeOf(machine->Owner()))
      for (const eng::GameObject* w : workers)
        if (const auto* body = w->GetComponent<eng::Collider>())
          line.staffed |= eng::PhysicsWorld::Overlap(body->World(), zone->World());
    lines_.push_back(line);
  }
}

const AutoplayBot::Line* AutoplayBot::LineFor(const std::string& kind) const {
  for (const Line& l : lines_)
    if (l.kind == kind && l.machine && l.feeder && l.counter) return &l;
  return nullptr;
}

int AutoplayBot::WalletAmount() const { return wallet_ ? wallet_->playerMoney : 0; }

bool AutoplayBot::Reachable(const eng::GameObject& object) const {
  for (const auto& [o, until] : avoid_)
    if (o.Get() == &object && until > Now()) return false;
  return true;
}

bool AutoplayBot::SpotFor(const eng::Collider& volume, eng::Vec3& spot) const {
  const eng::WorldShape shape = volume.World();
  const eng::Vec3 middle = (shape.aabbMin + shape.aabbMax) * 0.5f;
  const std::optional<eng::Vec3> onMesh = scene_.Nav().ClosestPoint(middle);
  if (!onMesh) return false;
  spot = eng::Vec3(onMesh->x, PlayerPosition().y, onMesh->z);
  return true;
}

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
  for (game::Chair* c : Active(catalog_.chairs)) free += !c->IsOccupied() && !c->IsReserved();
  if (free < 2) return true;
  for (game::NPCController* c : Active(catalog_.customers))
    if (c->IsReadyToSit() && c->IsInQueue()) return true;
  return false;
}

bool AutoplayBot::FindDirtyChair(Task& out) const {
  const std::vector<game::NPCController*> customers = Active(catalog_.customers);
  const eng::Vec3 me = PlayerPosition();
  float nearest = std::numeric_limits<float>::max();
  const eng::GameObject* choice = nullptr;
  for (game::Chair* c : Active(catalog_.chairs)) {
    if (!c->NeedsCleaning() || !Reachable(c->Owner())) continue;
    const eng::Vec3 at = c->Owner().transform.Position();
    bool clear = true;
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

AutoplayBot::Task AutoplayBot::Decide() {
  Task t;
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
  const int pileAmount = pile && pile->Owner().IsActiveInScene() ? pile->currentMoneyAmount : 0;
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
    if (order.Quantity >= 1) {
      const Line* line = LineFor(order.Item);
      const int stock = line ? line->counter->ItemCount() : 0;
      if ((station_->IsProcessingOrder() ? stock >= 1 : stock >= order.Quantity) &&
          Make(Job::Serve, station_->Owner(), t))
        return ranked(kServe);
      if (FindRestock(order.Item, t)) return ranked(kOrderRestock);
    }
  }
  // Fill the emptiest counter of the machines that are open.
  std::vector<const Line*> byStock;
  for (const Line& l : lines_) byStock.push_back(&l);
  std::stable_sort(byStock.begin(), byStock.end(),
                   [](const Line* a, const Line* b) { return a->counter->ItemCount() < b->counter->ItemCount(); });
  for (const Line* l : byStock)
    if (FindRestock(l->kind, t)) return ranked(kRestock);
  if (FindDirtyChair(t)) return ranked(kChairs);
  if (pileAmount > 0 && Make(Job::Collect, pile->Owner(), t)) return ranked(kPile);
  if (station_ && Make(Job::Wait, station_->Owner(), t)) return ranked(kIdle);
  return Task{};
}

bool AutoplayBot::Finished(const Task& task) const {
  if (task.job == Job::None) return true;
  if (!IsLive(task.target)) return true;
  const double now = Now();
  const double held = task.arrived >= 0.0 ? now - task.arrived : -1.0;
  switch (task.job) {
    case Job::Collect: {
      const auto* pile = task.target->GetComponent<game::MoneyPile>();
      return !pile || pile->currentMoneyAmount <= 0 || held > 0.6;
    }
    case Job::Buy: {
      // A grill point waits for a second of stillness, then pays in about 200 steps.
      const bool grill = task.target->GetComponent<game::GrillPayPoint>() != nullptr;
      return held > (grill ? 6.0 : 2.0);
    }
    case Job::Clean: {
      const auto* chair = task.target->GetComponent<game::Chair>();
      return !chair || !chair->NeedsCleaning() || held > 3.0;
    }
    case Job::Serve: {
      if (held < 0.4) return false;
      const game::NpcOrderSystem::Order order = orders_->GetCurrentOrder();
      const Line* line = LineFor(order.Item);
      const int stock = line ? line->counter->ItemCount() : 0;
      if (station_->IsProcessingOrder()) {
        // The counter ran dry in the middle of an order: fetch more (the station waits).
        return line && stock == 0 && now - counterSeenAt_ > 1.0;
      }
      if (order.Quantity >= 1) return stock < order.Quantity;
      // Between two customers: the next one is on its way to the cashier.
      return now - servedAt_ > kNextCustomerSeconds;
    }
    case Job::Produce: {
      const auto* machine = task.target->GetComponent<game::BurgerMaker>();
      if (!machine || machine->CountBurgersOnTable() >= machine->maxBurgers) return true;
      for (const Line& l : lines_)
        if (l.machine.Get() == machine && l.staffed) return true;
      return now - task.started > 60.0;
    }
    case Job::Feed: {
      const auto* feeder = task.target->GetComponent<game::BurgerFlyScript>();
      if (!feeder || !feeder->burgerMaker || feeder->burgerMaker->CountBurgersOnTable() == 0) return true;
      const auto* counter =
          feeder->tableTransform ? feeder->tableTransform->GetComponent<game::TableInventory>() : nullptr;
      return !counter || counter->IsFull() || held > 12.0;
    }
    case Job::Wait: return false;
    case Job::None: return true;
  }
  return true;
}

bool AutoplayBot::Better(const Task& candidate) const {
  if (candidate.job == Job::None) return false;
  if (candidate.job == task_.job && candidate.target.Get() == task_.target.Get()) return false;
  if (candidate.rank >= task_.rank) return false;
  switch (task_.job) {
    case Job::Produce:
    case Job::Feed:
    case Job::Wait: return true;
    case Job::Serve: return !station_ || !station_->IsProcessingOrder();
    default: return false;
  }
}

void AutoplayBot::Start(const Task& task) {
  task_ = task;
  path_.clear();
  corner_ = 0;
  replans_ = 0;
  progressMark_ = PlayerPosition();
  progressCheckedAt_ = Now();
  if (task_.job == Job::None) return;
  const eng::Vec3 from = PlayerPosition();
  std::vector<eng::Vec3> walk;
  // Piles, feeders and machines react to walking in: from inside, step out first.
  if (task_.job == Job::Collect || task_.job == Job::Feed || task_.job == Job::Produce) {
    const eng::Collider* volume = VolumeOf(*task_.target);
    const eng::Collider* body = player_->GetComponent<eng::Collider>();
    if (volume && body && eng::PhysicsWorld::Overlap(body->World(), volume->World())) {
      const eng::WorldShape shape = volume->World();
      const eng::Vec3 out(task_.spot.x, task_.spot.y, shape.aabbMin.z - kStepBack);
      std::vector<eng::Vec3> leg;
      if (scene_.Nav().FindPath(from, out, leg)) walk = leg;
    }
  }
  std::vector<eng::Vec3> leg;
  if (!scene_.Nav().FindPath(walk.empty() ? from : walk.back(), task_.spot, leg)) {
    avoid_.emplace_back(task_.target, Now() + kAvoidSeconds);
    task_ = Task{};
    return;
  }
  walk.insert(walk.end(), leg.begin(), leg.end());
  for (eng::Vec3& p : walk) p.y = from.y;
  task_.spot = walk.back();
  path_ = walk;
}

void AutoplayBot::Push(eng::Vec3 direction) {
  direction.y = 0.0f;
  const float length = glm::length(direction);
  if (length < 1e-4f) return HoldStill();
  const float heading = camera_ ? camera_->Heading() : 0.0f;
  // The player turns a push by the camera's heading; the bot turns its wish back.
  const eng::Vec3 local = glm::inverse(eng::EulerDegrees(0.0f, heading, 0.0f)) * (direction / length);
  joystick_->SetAxes(local.x, local.z);
}

void AutoplayBot::HoldStill() { joystick_->SetAxes(0.0f, 0.0f); }

void AutoplayBot::Steer() {
  if (task_.job == Job::None) return HoldStill();
  const eng::Vec3 me = PlayerPosition();
  if (task_.arrived >= 0.0) {
    // Pushed off the spot (a wall, a pulse of a machine): walk back.
    if (FlatDistance(me, task_.spot) <= 0.5f) return HoldStill();
    task_.arrived = -1.0;
    Task again = task_;
    Start(again);
    return;
  }
  while (corner_ + 1 < path_.size() && FlatDistance(me, path_[corner_]) < kCornerDistance) ++corner_;
  if (corner_ + 1 >= path_.size() && FlatDistance(me, task_.spot) < kArriveDistance) {
    task_.arrived = Now();
    task_.lastLook = Now();
    return HoldStill();
  }
  if (Now() - progressCheckedAt_ >= kStuckSeconds) {
    const bool stuck = FlatDistance(me, progressMark_) < 0.1f;
    progressMark_ = me;
    progressCheckedAt_ = Now();
    if (stuck) {
      if (++replans_ > kMaxReplans) {
        avoid_.emplace_back(task_.target, Now() + kAvoidSeconds);
        task_ = Task{};
        return HoldStill();
      }
      const int replans = replans_;
      Task again = task_;
      Start(again);
      replans_ = replans;
      if (task_.job == Job::None) return HoldStill();
    }
  }
  Push(path_[std::min(corner_, path_.size() - 1)] - me);
}

void AutoplayBot::Update() {
  if (!FindPlayer()) return;
  if (inventoryAt_ < 0.0 || Now() - inventoryAt_ >= kInventorySeconds) TakeInventory();
  if (linesReadAt_ < 0.0 || Now() - linesReadAt_ >= kThinkSeconds) ReadLines();
  avoid_.erase(
      std::remove_if(avoid_.begin(), avoid_.end(), [&](const auto& a) { return !a.first || a.second <= Now(); }),
      avoid_.end());
  if (task_.job == Job::Serve && orders_ && station_) {
    const Line* line = LineFor(orders_->GetCurrentOrder().Item);
    if (!line || line->counter->ItemCount() > 0) counterSeenAt_ = Now();
    if (station_->IsProcessingOrder() || task_.arrived < 0.0) servedAt_ = Now();
  }
  if (Finished(task_)) {
    Start(Decide());
  } else if (task_.arrived >= 0.0 && Now() - task_.lastLook >= kThinkSeconds) {
    task_.lastLook = Now();
    const Task candidate = Decide();
    if (Better(candidate)) Start(candidate);
  }
  Steer();
}

}  // namespace app
