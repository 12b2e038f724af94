/*
 * Serves the current order item by item from the matching counter while someone who serves stands
 * in the volume. A server's entry or stay launches a short delayed start, which finds the counter
 * and begins an item pass. The pass flies each item to the customer, pays into the money drop,
 * counts the board down and completes the order at the full quantity. isProcessingOrder and the
 * itemPass handle together keep passes from overlapping, even when the servers leave midway. Pay
 * follows the timed bonus, and coins earned without the player are counted apart for AwayEarnings.
 */
#include "game/service/SellStation.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/customers/NpcInventory.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace game {

void SellStation::Fields(eng::FieldList<SellStation>& f) {
  f.add("targetImage", &SellStation::targetImage);
  f.add("originalSprite", &SellStation::originalSprite);
  f.add("activeSprite", &SellStation::activeSprite);
  f.add("burgerTable", &SellStation::burgerTable);
  f.add("friesTable", &SellStation::friesTable);
  f.add("sodaMachine", &SellStation::sodaMachine);
  f.add("TragetDestroy", &SellStation::TragetDestroy);
  f.add("audioSource", &SellStation::audioSource);
  f.add("transferSound", &SellStation::transferSound);
  f.add("npcTransform", &SellStation::npcTransform);
  f.add("moneyDrop", &SellStation::moneyDrop);
  f.add("moneyPerItem", &SellStation::moneyPerItem);
  f.add("cashierItemDelay", &SellStation::cashierItemDelay);
  f.add("timerText", &SellStation::timerText);
  f.add("bonusIndicatorObject", &SellStation::bonusIndicatorObject);
}

void SellStation::OnStart() { npcOrderSystem = GetScene().FindFirst<NpcOrderSystem>(); }

void SellStation::OnEnterVolume(eng::Collider& other) {
  eng::GameObject& visitor = other.Owner();
  if (servers_.Counts(visitor) && npcOrderSystem) {
    servers_.Enter(other);
    if (visitor.CompareTag("Player")) {
      // Kept apart from servers_, because the player's presence alone decides the pace of serving
      // and whether the pay counts as earned without the cook.
      isPlayerInTrigger = true;
      eng::Log::Info("Player entered the SellStation area.");
    }
    if (targetImage) targetImage->sprite = activeSprite.empty() ? originalSprite : activeSprite;
    TryProcessNewOrder();
  }
  if (visitor.CompareTag("Npc")) {
    currentNpcController = visitor.GetComponent<NPCController>();
    eng::Log::Info("NPC entered the SellStation area.");
    if (auto* inventory = visitor.GetComponent<NpcInventory>()) npcInventory = inventory;
  }
}

void SellStation::OnStayInVolume(eng::Collider& other) {
  // Tried again on each stay call, since an order may appear while the server is already standing
  // here and no new entry would announce it.
  if (servers_.Counts(other.Owner()) && npcOrderSystem && !isProcessingOrder) TryProcessNewOrder();
}

void SellStation::OnLeaveVolume(eng::Collider& other) {
  eng::GameObject& visitor = other.Owner();
  if (visitor.CompareTag("Player")) {
    eng::Log::Info("Player exited the SellStation area.");
    isPlayerInTrigger = false;
  }
  // Serving stops when the last of the servers has left.
  if (servers_.Counts(visitor) && servers_.Leave(other)) {
    if (targetImage) targetImage->sprite = originalSprite;
    // Stops a start still in its delay, but not an item pass: that one waits for a server before
    // its next item and keeps its count. Clearing isProcessingOrder below lets the next arrival
    // take it up again.
    if (delayedStart) {
      StopRoutine(delayedStart);
      delayedStart.Reset();
    }
    isProcessingOrder = false;
  }
  if (visitor.CompareTag("Npc")) {
    // Cleared only if the leaver is the customer remembered here: when the next one has already
    // walked in, the earlier one's exit must not wipe the newer reference.
    if (currentNpcController.Get() == visitor.GetComponent<NPCController>()) currentNpcController.Reset();
    eng::Log::Info("NPC exited the SellStation area.");
    if (npcInventory.Get() == visitor.GetComponent<NpcInventory>()) npcInventory.Reset();
  }
}

void SellStation::TryProcessNewOrder() {
  if (!npcOrderSystem || isProcessingOrder) return;
  if (IsRunning(itemPass)) {
    // The player is back while a pass waits for them: that pass carries on with the
    // order, so no second one starts.
    isProcessingOrder = true;
    return;
  }
  const NpcOrderSystem::Order order = npcOrderSystem->GetCurrentOrder();
  // A quantity of 0 means there is no order, so nothing starts. The order is passed on as a copy
  // taken now.
  if (order.Quantity >= 1) delayedStart = StartRoutine(ProcessOrderWithDelay(order, kStartDelay));
}

eng::GameObject* SellStation::TableFor(const std::string& item) const {
  if (item == "Burger") return burgerTable.Get();
  if (item == "French Fries") return friesTable.Get();
  if (item == "Soda") return sodaMachine.Get();
  return nullptr;
}

std::string SellStation::DetermineItemType(const eng::GameObject& table) {
  std::string name = table.Name();
  // Compared in lower case, so the object may be named "TableBurger" or "tableburger" and both
  // give "Burger".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (name == "tableburger") return "Burger";
  if (name == "tablefries") return "French Fries";
  if (name == "tablesoda") return "Soda";
  eng::Log::Info("Unrecognized table name: {}", table.Name());
  return "Unknown";
}

eng::Routine SellStation::ProcessOrderWithDelay(NpcOrderSystem::Order order, float delay) {
  // Set before the first wait, so that stay calls during the delay do not launch a second start.
  isProcessingOrder = true;
  co_await eng::Seconds{delay};
  eng::GameObject* table = TableFor(order.Item);
  TableInventory* counter = table ? table->GetComponent<TableInventory>() : nullptr;
  // Without a counter nothing is served until the player steps out and back in.
  if (counter) itemPass = StartRoutine(ProcessItemsAsAvailable(counter, order.Quantity, DetermineItemType(*table)));
}

eng::Routine SellStation::ProcessItemsAsAvailable(eng::Ref<TableInventory> inventory, int quantity,
                                                  std::string itemType) {
  // Counted against the pass's own quantity, not the board's: DecreaseOrderQuantity lowers the
  // board's number after each item and must not shorten this loop as well.
  int processedItems = 0;
  bool cashierPaused = false;  // the cashier's wait for the next item is over
  while (true) {
    if (processedItems >= quantity) {
      CompleteOrder();
      co_return;
    }
    while (!IsServerInside()) co_await eng::NextFrame{};
    if (!inventory || inventory->ItemCount() < 1) {
      // An empty counter is looked at again after a second. cashierPaused keeps its value, so a
      // cashier who has already waited does not wait twice for the same item.
      co_await eng::Seconds{1.0f};
      continue;
    }
    if (!isPlayerInTrigger && !cashierPaused) {
      // The cashier alone takes longer over each item.
      cashierPaused = true;
      // After the wait the loop starts over, because the server may have left or the stock run out
      // meanwhile. The second time round cashierPaused lets the item through, and it is then
      // cleared so that the next item waits too.
      co_await eng::Seconds{cashierItemDelay};
      continue;
    }
    cashierPaused = false;
    // Whoever was there when the item left the counter served it, whoever is there when it lands.
    const bool cookServed = isPlayerInTrigger;
    eng::Ref<eng::GameObject> item = inventory->TakeItem();
    if (!item) continue;
    // Waits for the landing, so the items of a pass fly one at a time, and pay and board change
    // only once the item has arrived.
    co_await StartRoutine(MoveItemToNpc(item, itemType));
    // An item destroyed on its way still counts as handed over.
    ++processedItems;
    if (moneyDrop) {
      // Worked out at the landing, so a bonus that starts or ends during the flight decides this
      // item's pay.
      const int pay = CurrentPayPerItem();
      moneyDrop->AddMoney(pay);
      if (!cookServed) coinsPaidWithoutCook_ += pay;
    }
    if (npcOrderSystem) npcOrderSystem->DecreaseOrderQuantity(itemType);
  }
}

eng::Routine SellStation::MoveItemToNpc(eng::Ref<eng::GameObject> item, std::string itemType) {
  const eng::Vec3 startPosition = item->transform.Position();
  const eng::Vec3 endPosition = npcTransform ? npcTransform->transform.Position() : startPosition;
  // The curve rises half as far as its control point: with both ends at height 1 the control point
  // is at 2, and the middle of the flight at 0.25 + 1 + 0.25 = 1.5.
  const eng::Vec3 controlPoint = (startPosition + endPosition) * 0.5f + eng::Vec3(0.0f, 1.0f, 0.0f);
  float elapsedTime = 0.0f;
  if (audioSource && !transferSound.empty()) audioSource->PlayOnce(transferSound);
  if (TragetDestroy) TragetDestroy->SetActive(false);
  while (elapsedTime < kFlightDuration) {
    if (!item) co_return;
    item->transform.SetPosition(eng::QuadraticBezier(elapsedTime / kFlightDuration, startPosition, controlPoint, endPosition));
    elapsedTime += DeltaTime();
    co_await eng::NextFrame{};
  }
  if (!item) co_return;
  // Looked up at the landing: if the customer has left and cleared npcInventory, the item is only
  // destroyed.
  if (npcInventory) npcInventory->AddItem(itemType);
  GetScene().Destroy(*item);
}

void SellStation::CompleteOrder() {
  if (delayedStart) {
    StopRoutine(delayedStart);
    delayedStart.Reset();
  }
  // The pass itself is calling this and has not returned yet; dropping its handle keeps
  // TryProcessNewOrder from taking it for one that still waits to carry on.
  itemPass.Reset();
  if (currentNpcController) currentNpcController->OrderCompleted();
  isProcessingOrder = false;
  if (npcOrderSystem) {
    npcOrderSystem->DeactivateCasherOrderCanvas();
    npcOrderSystem->CompleteCurrentOrder();
  }
}

int SellStation::CurrentPayPerItem() const {
  // An item never takes money from the pile; with the bonus the pay stops at the 32-bit end.
  if (!IsBonusActive()) return std::max(0, moneyPerItem);
  // A half rounds to the even number: with a multiplier of 1.5, a price of 3 gives 4.5 and pays 4,
  // while 5 gives 7.5 and pays 8.
  return std::max(0, eng::RoundHalfToEven(bonusMultiplier * static_cast<float>(moneyPerItem)));
}

void SellStation::ActivateBonus() {
  // A call during a running bonus changes nothing: the time left is neither extended nor
  // restarted, and no second timer runs.
  if (IsBonusActive()) return;
  bonusActive = true;
  if (bonusIndicatorObject) bonusIndicatorObject->SetActive(true);
  bonusTimer = StartRoutine(BonusTimer(kBonusDuration));
}

eng::Routine SellStation::BonusTimer(float duration) {
  float timeRemaining = duration;
  while (timeRemaining > 0.0f) {
    const int minutes = static_cast<int>(timeRemaining / 60.0f);
    // With 125 seconds left, minutes is 2 and seconds is 125 % 60 = 5, shown as "02:05".
    const int seconds = static_cast<int>(timeRemaining) % 60;
    if (timerText) timerText->text = fmt::format("{:02d}:{:02d}", minutes, seconds);
    co_await eng::Seconds{1.0f};
    timeRemaining -= 1.0f;
  }
  bonusActive = false;
  if (bonusIndicatorObject) bonusIndicatorObject->SetActive(false);
  if (timerText) timerText->text.clear();
}

}  // namespace game
