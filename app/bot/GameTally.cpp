/*
 * Turns the scene's state into running totals by comparing each frame with the one before. The
 * first Observe call takes stock and counts no change; later calls add to the summary when a
 * remembered flag flips or an item count rises, then store the new state for the next comparison.
 * Customers are also searched for again at intervals, while pay points, chairs and staff are
 * listed just once. Summary works on a copy, into which it adds the totals that runners and
 * cleaners keep themselves.
 */
#include "app/bot/GameTally.h"

#include "app/core/AllComponents.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/customers/NpcInventory.h"
#include "game/money/MoneyManager.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/AwayEarnings.h"
#include "game/service/Chair.h"
#include "game/service/SellStation.h"
#include "game/staff/ChairCleaner.h"
#include "game/staff/FoodRunner.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr uint64_t kCustomerSearchFrames = 600;  // new customers are looked for every ten game seconds
constexpr const char* kStaffTags[] = {"Worker", "Cashier", "Runner", "Cleaner"};

}  // namespace

GameTally::GameTally(eng::Scene& scene) : scene_(scene) {}

// Can be called repeatedly: customers already listed are skipped, so their remembered counts are
// not reset.
void GameTally::FindCustomers() {
  for (game::NPCController* c : AllComponents<game::NPCController>(scene_)) {
    bool known = false;
    for (const Customer& k : customers_) known |= k.controller.Get() == c;
    if (known) continue;
    Customer entry;
    entry.controller = eng::Ref<game::NPCController>(c);
    if (auto* inventory = c->Owner().GetComponent<game::NpcInventory>()) {
      entry.inventory = eng::Ref<game::NpcInventory>(inventory);
      // What the customer already holds becomes the baseline, so only items received from here on
      // are counted.
      entry.burgers = inventory->BurgerCount();
      entry.sodas = inventory->SodaCount();
      entry.fries = inventory->FriesCount();
    }
    // Likewise, a customer already ready to sit when found is not counted as served.
    entry.readyToSit = c->IsReadyToSit();
    customers_.push_back(entry);
  }
}

// Appends to the lists without looking for duplicates, so it must run just once; Observe calls it
// on frame 1 only.
void GameTally::TakeStock() {
  FindCustomers();
  for (game::PayInPoint* p : AllComponents<game::PayInPoint>(scene_))
    payPoints_.push_back({eng::Ref<eng::GameObject>(&p->Owner()), p->Owner().Name(), p->Owner().IsActiveInScene()});
  for (game::GrillPayPoint* p : AllComponents<game::GrillPayPoint>(scene_))
    payPoints_.push_back({eng::Ref<eng::GameObject>(&p->Owner()), p->Owner().Name(), p->Owner().IsActiveInScene()});
  for (game::Chair* c : AllComponents<game::Chair>(scene_))
    chairs_.push_back({eng::Ref<game::Chair>(c), c->NeedsCleaning()});
  // Staff not yet hired are listed as inactive, which lets Observe notice the frame they are
  // switched on.
  ForEachObject(scene_, [&](const eng::GameObject& o) {
    for (const char* tag : kStaffTags)
      if (o.CompareTag(tag)) {
        hires_.push_back({eng::Ref<eng::GameObject>(const_cast<eng::GameObject*>(&o)), o.IsActiveInScene()});
        // Staff already active are recorded at 0 seconds and remembered as active, so Observe does
        // not record them a second time.
        if (o.IsActiveInScene()) summary_.hires.push_back({o.Name(), tag, 0.0});
      }
  });
  for (game::FoodRunner* r : AllComponents<game::FoodRunner>(scene_)) runners_.emplace_back(r);
  for (game::ChairCleaner* c : AllComponents<game::ChairCleaner>(scene_)) cleaners_.emplace_back(c);
  if (auto* wallet = scene_.FindFirst<game::MoneyManager>()) wallet_ = eng::Ref<game::MoneyManager>(wallet);
  if (auto* station = scene_.FindFirst<game::SellStation>()) station_ = eng::Ref<game::SellStation>(station);
  summary_.wallet = wallet_ ? wallet_->playerMoney : 0;
  if (auto* away = scene_.FindFirst<game::AwayEarnings>()) summary_.offlineEarnings = away->Offered();
}

void GameTally::Observe() {
  ++summary_.frames;
  // Rounds to whole milliseconds, so 12.34567 is kept as 12.346.
  const double now = std::round(scene_.time.time * 1000.0) / 1000.0;
  summary_.seconds = now;
  if (summary_.frames == 1) {
    TakeStock();
    return;
  }
  if (summary_.frames % kCustomerSearchFrames == 0) FindCustomers();
  ObserveCustomers();

  for (PayPoint& p : payPoints_) {
    // A destroyed point counts as inactive too. Its name was copied when stock was taken, so it
    // can still be recorded after the object is gone.
    const bool active = p.object && p.object->IsActiveInScene();
    // A finished point switches itself off (or, for the grill, removes itself).
    if (p.active && !active) summary_.purchases.push_back({p.name, now});
    p.active = active;
  }
  for (Hire& h : hires_) {
    const bool active = h.object && h.object->IsActiveInScene();
    // Reading the object is fine here, because active is true only when the handle is live.
    if (active && !h.active) summary_.hires.push_back({h.object->Name(), h.object->Tag(), now});
    h.active = active;
  }
  for (ChairState& c : chairs_) {
    if (!c.chair) continue;
    const bool dirty = c.chair->NeedsCleaning();
    // Counts the change from dirty to clean, once per cleaning; a chair that stays clean adds
    // nothing.
    if (c.dirty && !dirty) ++summary_.chairsCleaned;
    c.dirty = dirty;
  }
  // Tries again each frame until a wallet turns up; until then the summary shows 0.
  if (!wallet_)
    if (auto* wallet = scene_.FindFirst<game::MoneyManager>()) wallet_ = eng::Ref<game::MoneyManager>(wallet);
  summary_.wallet = wallet_ ? wallet_->playerMoney : 0;
}

void GameTally::ObserveCustomers() {
  int newItems = 0;
  for (Customer& c : customers_) {
    if (!c.controller) continue;
    const bool ready = c.controller->IsReadyToSit();
    // Only the change to ready counts. The flag has to drop again before the same customer can be
    // counted another time.
    if (ready && !c.readyToSit) {
      ++summary_.served;
      // Served by the cashier when the cook was not at the station.
      if (station_ && !station_->IsPlayerInTrigger() && station_->IsServerInside()) ++summary_.staff.cashierServed;
    }
    c.readyToSit = ready;
    if (!c.inventory) continue;
    // Counts only grow while the customer is served; they are cleared when it queues again.
    auto count = [&](int now, int& before, int& total) {
      if (now > before) {
        total += now - before;
        newItems += now - before;
      }
      // Stored even when the count fell. Going 2, 3, 0, 1 adds 1, then nothing, then 1 again.
      before = now;
    };
    count(c.inventory->BurgerCount(), c.burgers, summary_.burgers);
    count(c.inventory->SodaCount(), c.sodas, summary_.sodas);
    count(c.inventory->FriesCount(), c.fries, summary_.fries);
  }
  if (newItems > 0) {
    if (!station_)
      if (auto* station = scene_.FindFirst<game::SellStation>()) station_ = eng::Ref<game::SellStation>(station);
    // All of this frame's new items are priced at the station's current rate: 3 items at 5 coins
    // add 15. Widening first keeps the product in 64 bits.
    if (station_) summary_.earned += int64_t{newItems} * station_->CurrentPayPerItem();
  }
}

// The staff totals go into the copy, so asking for a summary repeatedly does not add them twice.
RunSummary GameTally::Summary() const {
  RunSummary s = summary_;
  for (const eng::Ref<game::FoodRunner>& r : runners_)
    if (r) s.staff.runnerCarried += r->ItemsDelivered();
  for (const eng::Ref<game::ChairCleaner>& c : cleaners_)
    if (c) s.staff.cleanerCleaned += c->ChairsCleaned();
  s.staff.cookServed = s.served - s.staff.cashierServed;
  // The two figures are counted separately, so the difference is kept from going negative: 2
  // cleanings seen and 3 claimed by the cleaner give 0.
  s.staff.cookCleaned = std::max(0, s.chairsCleaned - s.staff.cleanerCleaned);
  return s;
}

}  // namespace app
