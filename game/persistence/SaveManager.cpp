#include "game/persistence/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"
#include "engine/storage/JsonDocument.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPile.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

namespace game {
namespace {

using eng::GameObject;

constexpr const char* kSaveFileName = "savegame.json";
// Names from the file are cut to this length in messages.
constexpr std::size_t kLongestName = 120;
// Records passed over are named one by one up to this many of a kind, then counted.
constexpr int kNamedRecords = 5;

// A name from the save file, fit for a message.
std::string Shown(const std::string& name) { return eng::JsonDocument::Printable(name, kLongestName); }

// Warnings about records of the saved game that are passed over: the first few one by
// one, then a line that counts the rest (at the end of the load).
class PassedOver {
public:
  explicit PassedOver(const char* kind) : kind_(kind) {}
  ~PassedOver() {
    if (uncounted_ > 0) eng::Log::Warning("{} more {} records of the saved game are passed over.", uncounted_, kind_);
  }
  PassedOver(const PassedOver&) = delete;
  PassedOver& operator=(const PassedOver&) = delete;

  template <class... Args>
  void Warn(fmt::format_string<Args...> text, Args&&... args) {
    if (named_ < kNamedRecords) {
      ++named_;
      eng::Log::Warning(text, std::forward<Args>(args)...);
    } else {
      ++uncounted_;
    }
  }

private:
  const char* kind_;
  int named_ = 0;
  int uncounted_ = 0;
};

// Members appear in the order of the records.
std::string WriteDocument(const GameData& data) {
  using Json = nlohmann::ordered_json;
  Json doc = Json::object();
  doc["playerMoney"] = data.playerMoney;
  Json& machines = doc["machines"] = Json::array();
  for (const MachineData& m : data.machines) machines.push_back(Json{{"machineId", m.machineId}, {"maxSpawn", m.maxSpawn}});
  Json& objects = doc["objects"] = Json::array();
  for (const ObjectState& o : data.objects) objects.push_back(Json{{"objectId", o.objectId}, {"isActive", o.isActive}});
  // Written only when there is something to keep; readers that do not know them pass over them.
  if (!data.payPoints.empty()) {
    Json& points = doc["payPoints"] = Json::array();
    for (const PayPointState& p : data.payPoints)
      points.push_back(Json{{"objectId", p.objectId}, {"remainingCost", p.remainingCost}});
  }
  if (!data.moneyPiles.empty()) {
    Json& piles = doc["moneyPiles"] = Json::array();
    for (const MoneyPileState& p : data.moneyPiles)
      piles.push_back(Json{{"objectId", p.objectId}, {"currentMoneyAmount", p.currentMoneyAmount}});
  }
  // Object names that are not valid UTF-8 are written with replacement characters.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// What a save file holds. Members the file leaves out keep the scene's values: a record
// without its value is dropped, a missing wallet amount leaves the wallet alone.
struct SavedGame {
  std::optional<int> playerMoney;
  std::vector<MachineData> machines;
  std::vector<ObjectState> objects;
  std::vector<PayPointState> payPoints;
  std::vector<MoneyPileState> moneyPiles;
};

constexpr const char* kMachineIds[] = {"burgerMachine", "sodaMachine", "friesMachine"};

bool IsMachineId(const std::string& id) {
  return std::find(std::begin(kMachineIds), std::end(kMachineIds), id) != std::end(kMachineIds);
}

using Json = nlohmann::json;

bool InInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }  // false for NaN too

// A whole number within the 32-bit range; with `allowFloat` a float counts as its value
// truncated toward zero (older files hold the wallet as a float).
bool ReadInt32(const Json& j, std::string_view what, bool allowFloat, int& out, std::string& reason) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      reason = fmt::format("{} {} is beyond the 32-bit range", what, v);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      reason = fmt::format("{} {} is beyond the 32-bit range", what, v);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  if (allowFloat && j.is_number_float()) {
    const double v = j.get<double>();
    if (!InInt32(v)) {
      reason = fmt::format("{} {} is beyond the 32-bit range", what, v);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    reason = fmt::format("{} {} is not a whole number", what, j.dump());
  } else {
    reason = fmt::format("{} is {}, not {}", what, j.type_name(), allowFloat ? "a number" : "a whole number");
  }
  return false;
}

bool ReadString(const Json& j, std::string_view what, std::string& out, std::string& reason) {
  if (!j.is_string()) {
    reason = fmt::format("{} is {}, not a string", what, j.type_name());
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// A whole number within the 32-bit range and not below 0.
bool ReadCount(const Json& j, const std::string& what, int& out, std::string& reason) {
  if (!ReadInt32(j, what, false, out, reason)) return false;
  if (out < 0) {
    reason = fmt::format("{} {} is below 0", what, out);
    return false;
  }
  return true;
}

// Each element of the array `key` (if present) must be an object; `read` takes it apart.
template <class F>
bool ReadRecords(const Json& doc, const char* key, std::string& reason, F&& read) {
  const auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    reason = fmt::format("\"{}\" is {}, not an array", key, it->type_name());
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& record = (*it)[i];
    const std::string where = fmt::format("{}[{}]", key, i);
    if (!record.is_object()) {
      reason = fmt::format("{} is {}, not an object", where, record.type_name());
      return false;
    }
    if (!read(record, where)) return false;
  }
  return true;
}

// The whole document is checked before anything is restored. Records that can be read
// but not used are warned about and passed over; the other values load.
std::optional<SavedGame> ReadDocument(const std::string& text, std::string& reason) {
  std::string notJson;
  std::optional<Json> parsed = eng::JsonDocument::Parse(text, notJson);
  if (!parsed) {
    reason = "it is " + notJson;
    return std::nullopt;
  }
  const Json& doc = *parsed;
  if (!doc.is_object()) {
    reason = fmt::format("the document is {}, not an object", doc.type_name());
    return std::nullopt;
  }
  SavedGame saved;
  if (const auto it = doc.find("playerMoney"); it != doc.end()) {
    int money = 0;
    if (!ReadInt32(*it, "\"playerMoney\"", true, money, reason)) return std::nullopt;
    if (money < 0) {
      eng::Log::Warning("The saved game's wallet holds {} coins, below 0; it starts at 0.", money);
      money = 0;
    }
    saved.playerMoney = money;
  }
  PassedOver machineRecords("machine");
  const bool machinesOk = ReadRecords(doc, "machines", reason, [&](const Json& record, const std::string& where) {
    MachineData m;
    const auto id = record.find("machineId");
    const auto spawn = record.find("maxSpawn");
    if (id != record.end() && !ReadString(*id, where + ".machineId", m.machineId, reason)) return false;
    // A record for no machine of ours is passed over, whatever its capacity holds.
    if (id == record.end()) {
      machineRecords.Warn("The saved game's record {} has no \"machineId\"; it is passed over.", where);
      return true;
    }
    if (!IsMachineId(m.machineId)) {
      machineRecords.Warn("Machine '{}' of the saved game ({}) is not in the scene; its capacity is not restored.",
                          Shown(m.machineId), where);
      return true;
    }
    if (spawn == record.end()) {
      machineRecords.Warn("The saved game's record {} has no \"maxSpawn\"; it is passed over.", where);
      return true;
    }
    if (!ReadCount(*spawn, where + ".maxSpawn", m.maxSpawn, reason)) return false;
    if (m.maxSpawn > BurgerMaker::kLargestCapacity) {
      eng::Log::Warning("Machine '{}': the saved game gives it a capacity of {}, more than a machine holds; it holds {}.",
                        m.machineId, m.maxSpawn, BurgerMaker::kLargestCapacity);
      m.maxSpawn = BurgerMaker::kLargestCapacity;
    }
    // A machine given twice: the later record counts, as for the objects.
    const auto earlier = std::find_if(saved.machines.begin(), saved.machines.end(),
                                      [&](const MachineData& e) { return e.machineId == m.machineId; });
    if (earlier != saved.machines.end()) {
      machineRecords.Warn("Machine '{}' appears more than once in the saved game; the later record ({}) counts.",
                          m.machineId, where);
      *earlier = std::move(m);
      return true;
    }
    saved.machines.push_back(std::move(m));
    return true;
  });
  if (!machinesOk) return std::nullopt;
  const bool objectsOk = ReadRecords(doc, "objects", reason, [&](const Json& record, const std::string& where) {
    ObjectState o;
    const auto id = record.find("objectId");
    const auto active = record.find("isActive");
    if (id != record.end() && !ReadString(*id, where + ".objectId", o.objectId, reason)) return false;
    if (active != record.end()) {
      if (!active->is_boolean()) {
        reason = fmt::format("{}.isActive is {}, not true or false", where, active->type_name());
        return false;
      }
      o.isActive = active->get<bool>();
    }
    if (id != record.end() && active != record.end()) saved.objects.push_back(std::move(o));
    return true;
  });
  if (!objectsOk) return std::nullopt;
  // Records of money held: a name and a count of coins; a record without both is passed over.
  const auto readHeld = [&](const char* key, const char* amountKey, const char* kind, auto& into) {
    PassedOver incomplete(kind);
    return ReadRecords(doc, key, reason, [&](const Json& record, const std::string& where) {
      std::string name;
      int amount = 0;
      const auto id = record.find("objectId");
      const auto held = record.find(amountKey);
      if (id != record.end() && !ReadString(*id, where + ".objectId", name, reason)) return false;
      if (held != record.end() && !ReadCount(*held, fmt::format("{}.{}", where, amountKey), amount, reason)) return false;
      if (id != record.end() && held != record.end()) {
        into.push_back({std::move(name), amount});
      } else {
        incomplete.Warn("The saved game's record {} has no \"{}\"; it is passed over.", where,
                        id == record.end() ? "objectId" : amountKey);
      }
      return true;
    });
  };
  if (!readHeld("payPoints", "remainingCost", "pay point", saved.payPoints)) return std::nullopt;
  if (!readHeld("moneyPiles", "currentMoneyAmount", "money pile", saved.moneyPiles)) return std::nullopt;
  return saved;
}

// Keeps the damaged file where the next save cannot overwrite it: a copy of what was read,
// or, for a file too large to read, the file itself.
void SetAsideDamagedFile(const std::filesystem::path& path, const std::string* contents, const std::string& reason) {
  std::string keepError;
  const std::optional<std::filesystem::path> kept = contents ? eng::AtomicFile::KeepDamagedCopy(path, *contents, &keepError)
                                                             : eng::AtomicFile::MoveDamagedAside(path, &keepError);
  if (kept) {
    eng::Log::Error("The save file '{}' cannot be loaded: {}. It was kept as '{}'; the game starts from the scene's values.",
                    path.string(), reason, kept->string());
  } else {
    eng::Log::Error("The save file '{}' cannot be loaded: {}. Keeping a copy failed too ({}); the game starts from the scene's values.",
                    path.string(), reason, keepError);
  }
}

}  // namespace

void SaveManager::Fields(eng::FieldList<SaveManager>& f) {
  f.required("burgerMachine", &SaveManager::burgerMachine)
      .required("sodaMachine", &SaveManager::sodaMachine)
      .required("friesMachine", &SaveManager::friesMachine)
      .required("objectStateManagers", &SaveManager::objectStateManagers);
}

void SaveManager::SetDataFolder(std::filesystem::path folder) {
  if (writer_) {
    writer_->Wait();
    ReportFailedWrite();
    writer_.reset();
  }
  folder_ = std::move(folder);
}

std::string SaveManager::GetSavePath() const { return (folder_ / kSaveFileName).string(); }

void SaveManager::OnStart() { LoadGame(); }

void SaveManager::OnFrame() {
  if (!writer_) return;
  writer_->Pump();
  ReportFailedWrite();
}

void SaveManager::OnPause(bool paused) {
  if (paused) SaveGameAndFlush();
}

void SaveManager::OnQuit() {
  SaveGameAndFlush();
  writer_.reset();  // its thread ends with the game; a later save starts another
}

void SaveManager::SaveGame() { Save(false); }

void SaveManager::SaveGameAndFlush() { Save(true); }

void SaveManager::WaitUntilWritten() {
  if (!writer_) return;
  writer_->Wait();
  ReportFailedWrite();
}

void SaveManager::WaitUntilWrittenIn(const eng::Scene& scene) {
  if (SaveManager* saves = scene.FindFirst<SaveManager>()) saves->WaitUntilWritten();
}

eng::AtomicFileWriter& SaveManager::Writer() {
  if (!writer_) writer_ = std::make_shared<eng::AtomicFileWriter>(GetSavePath());
  return *writer_;
}

void SaveManager::ReportFailedWrite() {
  if (std::optional<std::string> error = writer_->TakeError()) {
    // A save that fails as the one before it did (a folder in the file's place) says so once.
    if (*error != lastSaveError_) eng::Log::Error("The game could not be saved: {}", *error);
    lastSaveError_ = std::move(*error);
  } else if (writer_->LastWriteOk()) {
    lastSaveError_.clear();
  }
}

void SaveManager::SaveGameIn(const eng::Scene& scene) {
  if (SaveManager* saves = scene.FindFirst<SaveManager>()) saves->SaveGame();
}

std::optional<std::string> SaveManager::Document() const {
  GameData data;
  for (size_t i = 0; i < objectStateManagers.size(); ++i) {
    if (!objectStateManagers[i]) {
      ErrorOnce(fmt::format("SaveManager: objectStateManagers[{}] is not set; the game is not saved.", i));
      return std::nullopt;
    }
    for (ObjectState& state : objectStateManagers[i]->GetObjectStates()) data.objects.push_back(std::move(state));
  }
  data.playerMoney = GetPlayerMoney();
  data.machines = GetMachineData();
  if (data.machines.empty()) return std::nullopt;
  data.payPoints = GetPayPointStates();
  data.moneyPiles = GetMoneyPileStates();
  return WriteDocument(data);
}

void SaveManager::Save(bool flushToStorage) {
  std::optional<std::string> document = Document();
  if (!document) return;
  if (flushToStorage) {
    Writer().WriteNow(std::move(*document));
    ReportFailedWrite();
  } else {
    Writer().Submit(std::move(*document));
  }
}

void SaveManager::LoadGame() {
  const std::filesystem::path path = GetSavePath();
  const eng::AtomicFile::ReadResult read = eng::AtomicFile::ReadLimited(path, kLargestSave);
  if (read.problem == eng::AtomicFile::ReadProblem::Missing) return;
  if (read.problem == eng::AtomicFile::ReadProblem::TooLarge) {
    SetAsideDamagedFile(path, nullptr,
                        fmt::format("it is {} bytes or more, more than a saved game can hold (less than {})", read.size,
                                    kLargestSave));
    return;
  }
  if (!read.contents) {
    eng::Log::Error("The saved game could not be loaded: {}", read.error);
    return;
  }
  std::string reason;
  const std::optional<SavedGame> saved = ReadDocument(*read.contents, reason);
  if (!saved) {
    SetAsideDamagedFile(path, &*read.contents, reason);
    return;
  }

  if (saved->playerMoney) RestorePlayerMoney(*saved->playerMoney);
  if (!RestoreMachineStates(saved->machines)) return;
  for (size_t i = 0; i < objectStateManagers.size(); ++i) {
    if (!objectStateManagers[i]) {
      ErrorOnce(fmt::format("SaveManager: objectStateManagers[{}] is not set; the rest of the saved game is not restored.", i));
      return;
    }
    objectStateManagers[i]->SetObjectStates(saved->objects);
  }
  // After the objects: a point or a pile that the load switched on is found too.
  RestorePayPoints(saved->payPoints);
  RestoreMoneyPiles(saved->moneyPiles);
}

int SaveManager::GetPlayerMoney() const {
  const MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("MoneyManager component not found.");
    return 0;
  }
  return wallet->playerMoney;
}

namespace {

// The first of `candidates` on an object named `name`, taken out of the list so that a
// second record of the same name goes to the next one.
template <class T>
T* TakeByName(std::vector<T*>& candidates, const std::string& name) {
  const auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const T* c) { return c && c->Owner().Name() == name; });
  if (it == candidates.end()) return nullptr;
  T* found = *it;
  *it = nullptr;
  return found;
}

// Whether the scene holds a `T` on an object named `name` that is switched off.
template <class T>
bool SwitchedOffIn(const GameObject& object, const std::string& name) {
  if (object.Name() == name && !object.IsActiveInScene() && object.GetComponent<T>()) return true;
  for (const GameObject* child : object.transform.Children())
    if (SwitchedOffIn<T>(*child, name)) return true;
  return false;
}

// Why no point (pile) took the record of `name`, of the kinds `Kinds`: the scene has
// none of that name, has one that is switched off, or gave each one to an earlier record.
template <class... Kinds>
std::string WhyNotRestored(const eng::Scene& scene, const std::string& name, bool namedInScene) {
  const GameObject* templates = scene.FindPath("Templates");  // copies to be, never switched on
  for (const GameObject* root : scene.Roots())
    if (root != templates && (SwitchedOffIn<Kinds>(*root, name) || ...))
      return "is switched off in the scene";
  return namedInScene ? "is given more than once" : "is not in the scene";
}

// A level may have lowered a price since the game was saved.
void WarnIfAbovePrice(const PayPointState& state, int price) {
  if (state.remainingCost > price)
    eng::Log::Warning("Pay point '{}': the saved game leaves {} to pay, more than its price of {}; it asks its price.",
                      Shown(state.objectId), state.remainingCost, price);
}

template <class T>
bool AnyNamed(const std::vector<T*>& all, const std::string& name) {
  return std::any_of(all.begin(), all.end(), [&](const T* c) { return c->Owner().Name() == name; });
}

}  // namespace

std::vector<PayPointState> SaveManager::GetPayPointStates() const {
  // A point that still asks its whole price has nothing to keep.
  std::vector<PayPointState> states;
  for (const PayInPoint* point : GetScene().FindAll<PayInPoint>())
    if (point->RemainingCost() != point->cost) states.push_back({point->Owner().Name(), point->RemainingCost()});
  for (const GrillPayPoint* point : GetScene().FindAll<GrillPayPoint>())
    if (point->AmountToDeduct() != point->Price()) states.push_back({point->Owner().Name(), point->AmountToDeduct()});
  return states;
}

std::vector<MoneyPileState> SaveManager::GetMoneyPileStates() const {
  std::vector<MoneyPileState> states;
  for (const MoneyPile* pile : GetScene().FindAll<MoneyPile>()) states.push_back({pile->Owner().Name(), pile->SavedAmount()});
  return states;
}

void SaveManager::RestorePayPoints(const std::vector<PayPointState>& states) {
  const std::vector<PayInPoint*> allPayIn = GetScene().FindAll<PayInPoint>();
  const std::vector<GrillPayPoint*> allGrill = GetScene().FindAll<GrillPayPoint>();
  std::vector<PayInPoint*> payIn = allPayIn;
  std::vector<GrillPayPoint*> grill = allGrill;
  PassedOver passedOver("pay point");
  for (const PayPointState& state : states) {
    if (PayInPoint* point = TakeByName(payIn, state.objectId)) {
      WarnIfAbovePrice(state, point->cost);
      point->RestoreRemainingCost(state.remainingCost);
    } else if (GrillPayPoint* point = TakeByName(grill, state.objectId)) {
      WarnIfAbovePrice(state, point->Price());
      point->RestoreAmountToDeduct(state.remainingCost);
    } else {
      const bool named = AnyNamed(allPayIn, state.objectId) || AnyNamed(allGrill, state.objectId);
      passedOver.Warn("Pay point '{}' of the saved game {}; what was paid into it is not restored.", Shown(state.objectId),
                      WhyNotRestored<PayInPoint, GrillPayPoint>(GetScene(), state.objectId, named));
    }
  }
}

void SaveManager::RestoreMoneyPiles(const std::vector<MoneyPileState>& states) {
  const std::vector<MoneyPile*> all = GetScene().FindAll<MoneyPile>();
  std::vector<MoneyPile*> piles = all;
  PassedOver passedOver("money pile");
  for (const MoneyPileState& state : states) {
    if (MoneyPile* pile = TakeByName(piles, state.objectId)) {
      pile->RestoreAmount(state.currentMoneyAmount);
    } else {
      passedOver.Warn("Money pile '{}' of the saved game {}; its coins are not restored.", Shown(state.objectId),
                      WhyNotRestored<MoneyPile>(GetScene(), state.objectId, AnyNamed(all, state.objectId)));
    }
  }
}

std::vector<MachineData> SaveManager::GetMachineData() const {
  const std::pair<const char*, const eng::Ref<BurgerMaker>*> machines[] = {
      {kMachineIds[0], &burgerMachine}, {kMachineIds[1], &sodaMachine}, {kMachineIds[2], &friesMachine}};
  std::vector<MachineData> data;
  for (const auto& [id, machine] : machines) {
    if (!*machine) {
      ErrorOnce(fmt::format("SaveManager: {} is not set; the game is not saved.", id));
      return {};
    }
    data.push_back(MachineData{id, (*machine)->maxBurgers});
  }
  return data;
}

void SaveManager::RestorePlayerMoney(int money) {
  // The wallet shows the amount at its own first frame, which comes after this load.
  MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("MoneyManager component not found in the scene.");
    return;
  }
  wallet->playerMoney = money;
}

eng::Ref<BurgerMaker>* SaveManager::MachineFor(const std::string& machineId) {
  if (machineId == kMachineIds[0]) return &burgerMachine;
  if (machineId == kMachineIds[1]) return &sodaMachine;
  if (machineId == kMachineIds[2]) return &friesMachine;
  return nullptr;
}

bool SaveManager::RestoreMachineStates(const std::vector<MachineData>& machines) {
  for (const MachineData& record : machines) {
    eng::Ref<BurgerMaker>* machine = MachineFor(record.machineId);
    if (!machine) continue;  // not one of ours: ignored
    if (!*machine) {
      ErrorOnce(fmt::format("SaveManager: {} is not set; the rest of the saved game is not restored.", record.machineId));
      return false;
    }
    (*machine)->maxBurgers = record.maxSpawn;
  }
  return true;
}

}  // namespace game
