// The members of the save file, and for each where its values come from in the scene and
// where a load puts them back.
#include "game/persistence/SaveLayout.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/money/MoneyPile.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/RestoreByName.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/AwayEarnings.h"

#include <fmt/format.h>

#include <cstdint>

namespace game {
namespace {

// The wallet: whole coins, written as a JSON integer so that no coin is lost.

std::optional<int64_t> CollectWallet(const SaveManager& saves) { return saves.GetPlayerMoney(); }

void RestoreWallet(SaveManager& saves, int64_t money) { saves.RestorePlayerMoney(static_cast<int>(money)); }

// When the game stood and what its staff earns an hour, for what the restaurant earns
// while the game is closed. A scene without AwayEarnings keeps neither.

std::optional<int64_t> CollectSavedAt(const SaveManager& saves) {
  const AwayEarnings* away = saves.GetScene().FindFirst<AwayEarnings>();
  return away ? away->SavedAt() : std::nullopt;
}

void RestoreSavedAt(SaveManager& saves, int64_t unixSeconds) {
  if (AwayEarnings* away = saves.GetScene().FindFirst<AwayEarnings>()) away->RestoreSavedAt(unixSeconds);
}

std::optional<int64_t> CollectEarningRate(const SaveManager& saves) {
  const AwayEarnings* away = saves.GetScene().FindFirst<AwayEarnings>();
  if (!away) return std::nullopt;
  return away->RatePerHour();
}

void RestoreEarningRate(SaveManager& saves, int64_t ratePerHour) {
  if (AwayEarnings* away = saves.GetScene().FindFirst<AwayEarnings>())
    away->RestoreRatePerHour(static_cast<int>(ratePerHour));
}

// The capacity of the three production machines, grill first.

bool CollectMachines(const SaveManager& saves, std::vector<SavedRecord>& records) {
  const std::optional<std::vector<MachineData>> machines = saves.GetMachineData();
  if (!machines) return false;
  for (const MachineData& machine : *machines) records.push_back({machine.machineId, machine.maxSpawn});
  return true;
}

bool RestoreMachines(SaveManager& saves, const std::vector<SavedRecord>& records) {
  std::vector<MachineData> machines;
  machines.reserve(records.size());
  for (const SavedRecord& record : records) machines.push_back({record.name, record.value});
  return saves.RestoreMachineStates(machines);
}

// The active flags of the objects the registries list, registry by registry. Every
// registry hears every record.

bool CollectObjects(const SaveManager& saves, std::vector<SavedRecord>& records) {
  for (size_t i = 0; i < saves.objectStateManagers.size(); ++i) {
    const eng::Ref<ObjectStateManager>& registry = saves.objectStateManagers[i];
    if (!registry) {
      saves.ErrorOnce(fmt::format("SaveManager: objectStateManagers[{}] is not set; the game is not saved.", i));
      return false;
    }
    for (ObjectState& state : registry->GetObjectStates()) records.push_back({std::move(state.objectId), state.isActive});
  }
  return true;
}

bool RestoreObjects(SaveManager& saves, const std::vector<SavedRecord>& records) {
  std::vector<ObjectState> states;
  states.reserve(records.size());
  for (const SavedRecord& record : records) states.push_back({record.name, record.value != 0});
  for (size_t i = 0; i < saves.objectStateManagers.size(); ++i) {
    const eng::Ref<ObjectStateManager>& registry = saves.objectStateManagers[i];
    if (!registry) {
      saves.ErrorOnce(
          fmt::format("SaveManager: objectStateManagers[{}] is not set; the rest of the saved game is not restored.", i));
      return false;
    }
    registry->SetObjectStates(states);
  }
  return true;
}

// What the active pay points that have been paid into still ask: the pay-in points, then
// the grill's, each kind in the scene's order. Restored after the objects, so that a point
// the load switched on is found too.

std::vector<PayPoint*> PayPointsIn(const eng::Scene& scene) {
  std::vector<PayPoint*> points;
  for (PayInPoint* point : scene.FindAll<PayInPoint>()) points.push_back(point);
  for (GrillPayPoint* point : scene.FindAll<GrillPayPoint>()) points.push_back(point);
  return points;
}

bool CollectPayPoints(const SaveManager& saves, std::vector<SavedRecord>& records) {
  for (const PayPoint* point : PayPointsIn(saves.GetScene()))
    if (std::optional<SavedRecord> record = point->SaveRecord()) records.push_back(std::move(*record));
  return true;
}

bool RestorePayPoints(SaveManager& saves, const std::vector<SavedRecord>& records) {
  RestoreByName(saves.GetScene(), PayPointsIn(saves.GetScene()), records, "pay point",
                "Pay point '{}' of the saved game {}; what was paid into it is not restored.",
                [](PayPoint& point, const SavedRecord& record) {
                  // A level may have lowered a price since the game was saved.
                  if (record.value > point.Price())
                    eng::Log::Warning(
                        "Pay point '{}': the saved game leaves {} to pay, more than its price of {}; it asks its price.",
                        Shown(record.name), record.value, point.Price());
                  point.RestoreRemainingCost(record.value);
                });
  return true;
}

// The coins lying on each active money pile. After the objects, as the pay points.

bool CollectMoneyPiles(const SaveManager& saves, std::vector<SavedRecord>& records) {
  for (const MoneyPile* pile : saves.GetScene().FindAll<MoneyPile>()) records.push_back({pile->Owner().Name(), pile->SavedAmount()});
  return true;
}

bool RestoreMoneyPiles(SaveManager& saves, const std::vector<SavedRecord>& records) {
  RestoreByName(saves.GetScene(), saves.GetScene().FindAll<MoneyPile>(), records, "money pile",
                "Money pile '{}' of the saved game {}; its coins are not restored.",
                [](MoneyPile& pile, const SavedRecord& record) { pile.RestoreAmount(record.value); });
  return true;
}

// The members of the save file, in its order. A new member is one entry here, with the
// functions above that collect its values from the scene and put them back.

constexpr SavedAmount kAmounts[] = {
    {.key = "playerMoney",
     .takesFloats = true,  // the float version of the game wrote floats
     .belowZero = "The saved game's wallet holds {} coins, below 0; it starts at 0.",
     .collect = CollectWallet,
     .restore = RestoreWallet},
    // Seconds since 1970 by the wall clock. Without it (older files, or a value that cannot
    // be used) the next start earns nothing for the time away, and the game loads as ever.
    {.key = "savedAt",
     .least = 0,
     .most = INT64_MAX,
     .passedOver = "The saved game's time ({}) cannot be used; nothing is earned for the time away.",
     .collect = CollectSavedAt,
     .restore = RestoreSavedAt},
    {.key = "earningsPerHour",
     .least = 0,
     .passedOver = "The saved game's earning rate ({}) cannot be used; nothing is earned for the time away.",
     .collect = CollectEarningRate,
     .restore = RestoreEarningRate},
};

const SavedList kLists[] = {
    {.key = "machines",
     .nameKey = "machineId",
     .valueKey = "maxSpawn",
     .kind = "machine",
     .names = SaveManager::kMachineIds,
     .unknownName = "Machine '{}' of the saved game ({}) is not in the scene; its capacity is not restored.",
     .most = BurgerMaker::kLargestCapacity,
     .aboveMost = "Machine '{}': the saved game gives it a capacity of {}, more than a machine holds; it holds {}.",
     .givenTwice = "Machine '{}' appears more than once in the saved game; the later record ({}) counts.",
     .collect = CollectMachines,
     .restore = RestoreMachines},
    {.key = "objects",
     .nameKey = "objectId",
     .valueKey = "isActive",
     .value = SavedList::Value::Flag,
     .collect = CollectObjects,
     .restore = RestoreObjects},
    {.key = "payPoints",
     .nameKey = "objectId",
     .valueKey = "remainingCost",
     .leftOutWhenEmpty = true,
     .kind = "pay point",
     .collect = CollectPayPoints,
     .restore = RestorePayPoints},
    {.key = "moneyPiles",
     .nameKey = "objectId",
     .valueKey = "currentMoneyAmount",
     .leftOutWhenEmpty = true,
     .kind = "money pile",
     .collect = CollectMoneyPiles,
     .restore = RestoreMoneyPiles},
};

}  // namespace

std::span<const SavedAmount> SaveLayout::Amounts() { return kAmounts; }

std::span<const SavedList> SaveLayout::Lists() { return kLists; }

std::optional<GameData> SaveLayout::Collect(const SaveManager& saves) {
  GameData game;
  for (const SavedAmount& amount : Amounts()) game.amounts.push_back(amount.collect(saves));
  for (const SavedList& list : Lists())
    if (!list.collect(saves, game.lists.emplace_back())) return std::nullopt;
  return game;
}

void SaveLayout::Restore(SaveManager& saves, const GameData& saved) {
  for (size_t i = 0; i < Amounts().size(); ++i)
    if (saved.amounts[i]) Amounts()[i].restore(saves, *saved.amounts[i]);
  for (size_t i = 0; i < Lists().size(); ++i)
    if (!Lists()[i].restore(saves, saved.lists[i])) return;
}

}  // namespace game
