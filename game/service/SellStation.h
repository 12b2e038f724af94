#pragma once
// The serving point between the food counters and the customer at the head of the queue.
// While the player stands in its volume and an order waits, it flies the ordered items one
// by one from the matching counter to the hand-over point, gives each to the customer,
// pays for it into the station's money pile and counts the order board down; after the
// last item it completes the order and the customer goes to find a chair.
//
// A hired cashier (tag "Cashier") standing in the volume serves as the player does, only
// slower: each item waits `cashierItemDelay` seconds more while the player is not there.
// The station serves while either of them is inside and stops when the last one leaves.
//
// One item pass serves an order. If the server walks away while it runs, the pass waits
// and carries on when someone is back; no second pass is started for that order.
//
// The sales bonus (a watched rewarded ad) doubles the pay per item for two minutes.
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyDrop.h"
#include "game/production/StaffPresence.h"
#include "game/production/TableInventory.h"
#include "game/service/NpcOrderSystem.h"

#include <cstdint>
#include <string>

namespace game {

class NPCController;
class NpcInventory;

class SellStation : public eng::Behaviour {
public:
  static constexpr float kStartDelay = 1.0f;       // from the player's arrival to the first item
  static constexpr float kFlightDuration = 0.5f;   // one item's flight to the hand-over point
  static constexpr float kBonusDuration = 120.0f;  // seconds of doubled pay

  eng::Ref<eng::Image> targetImage;
  std::string originalSprite;
  std::string activeSprite;
  eng::Ref<eng::GameObject> burgerTable;
  eng::Ref<eng::GameObject> friesTable;
  eng::Ref<eng::GameObject> sodaMachine;
  eng::Ref<eng::GameObject> TragetDestroy;
  eng::Ref<eng::AudioSource> audioSource;
  std::string transferSound;
  eng::Ref<eng::GameObject> npcTransform;
  eng::Ref<MoneyDrop> moneyDrop;
  int moneyPerItem = 10;
  float cashierItemDelay = 1.5f;  // extra seconds per item while the cashier serves alone
  eng::Ref<eng::Text> timerText;
  eng::Ref<eng::GameObject> bonusIndicatorObject;

  static void Fields(eng::FieldList<SellStation>& f);

  // Starts the two minutes of doubled pay, unless they already run (a running bonus is
  // neither extended nor restarted). Called when a rewarded ad has been watched to the end.
  void ActivateBonus();

  // A bonus whose timer ended with the station's object (switched off) is over.
  bool IsBonusActive() const { return bonusActive && bonusTimer; }
  bool IsProcessingOrder() const { return isProcessingOrder; }
  bool IsPlayerInTrigger() const { return isPlayerInTrigger; }
  // The player or a hired cashier stands in the volume.
  bool IsServerInside() const { return servers_.AnyoneInside(); }
  // The money one item pays right now.
  int CurrentPayPerItem() const;
  // The coins paid into the pile since the scene started for items taken off the counter
  // while the cook was not in the volume: what the staff earns on its own.
  int64_t CoinsPaidWithoutCook() const { return coinsPaidWithoutCook_; }
  // The kind of food a counter holds, read from its name ("Unknown" for other names).
  static std::string DetermineItemType(const eng::GameObject& table);

  void OnStart() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnStayInVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

private:
  void TryProcessNewOrder();
  eng::Routine ProcessOrderWithDelay(NpcOrderSystem::Order order, float delay);
  eng::Routine ProcessItemsAsAvailable(eng::Ref<TableInventory> inventory, int quantity, std::string itemType);
  eng::Routine MoveItemToNpc(eng::Ref<eng::GameObject> item, std::string itemType);
  eng::Routine BonusTimer(float duration);
  void CompleteOrder();
  eng::GameObject* TableFor(const std::string& item) const;

  eng::Ref<NpcInventory> npcInventory;
  eng::Ref<NpcOrderSystem> npcOrderSystem;
  bool isProcessingOrder = false;
  eng::RoutineHandle delayedStart;
  eng::RoutineHandle itemPass;  // the pass serving the current order, while it runs
  eng::Ref<NPCController> currentNpcController;
  bool isPlayerInTrigger = false;
  StaffPresence servers_{"Player", "Cashier"};  // who inside serves
  bool bonusActive = false;
  eng::RoutineHandle bonusTimer;  // the two minutes of the running bonus
  float bonusMultiplier = 2.0f;
  int64_t coinsPaidWithoutCook_ = 0;
};

}  // namespace game
