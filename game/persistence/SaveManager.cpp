#include "game/persistence/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonDocument.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/production/BurgerMaker.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace game {
namespace {

constexpr const char* kSaveFileName = "savegame.json";

// Members appear in the order of the records.
std::string WriteDocument(const GameData& data) {
  using Json = nlohmann::ordered_json;
  Json doc = Json::object();
  doc["playerMoney"] = data.playerMoney;
  Json& machines = doc["machines"] = Json::array();
  for (const MachineData& m : data.machines) machines.push_back(Json{{"machineId", m.machineId}, {"maxSpawn", m.maxSpawn}});
  Json& objects = doc["objects"] = Json::array();
  for (const ObjectState& o : data.objects) objects.push_back(Json{{"objectId", o.objectId}, {"isActive", o.isActive}});
  // Object names that are not valid UTF-8 are written with replacement characters.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// What a save file holds. Members the file leaves out keep the scene's values: a record
// without its value is dropped, a missing wallet amount leaves the wallet alone.
struct SavedGame {
  std::optional<int> playerMoney;
  std::vector<MachineData> machines;
  std::vector<ObjectState> objects;
};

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

// The whole document is checked before anything is restored.
std::optional<SavedGame> ReadDocument(const std::string& text, std::string& reason) {
  // A saved game is a few kilobytes; anything this big is damage, not a game.
  constexpr std::size_t kLargestSave = 1024 * 1024;
  if (text.size() > kLargestSave) {
    reason = fmt::format("it is {} bytes, more than a saved game can hold ({} at most)", text.size(), kLargestSave);
    return std::nullopt;
  }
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
    saved.playerMoney = money;
  }
  const bool machinesOk = ReadRecords(doc, "machines", reason, [&](const Json& record, const std::string& where) {
    MachineData m;
    const auto id = record.find("machineId");
    const auto spawn = record.find("maxSpawn");
    if (id != record.end() && !ReadString(*id, where + ".machineId", m.machineId, reason)) return false;
    if (spawn != record.end()) {
      if (!ReadInt32(*spawn, where + ".maxSpawn", false, m.maxSpawn, reason)) return false;
      if (m.maxSpawn < 0) {
        reason = fmt::format("{}.maxSpawn {} is below 0", where, m.maxSpawn);
        return false;
      }
    }
    if (id != record.end() && spawn != record.end()) saved.machines.push_back(std::move(m));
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
  return saved;
}

// Keeps the damaged file where the next save cannot overwrite it.
void SetAsideDamagedFile(const std::filesystem::path& path, const std::string& reason) {
  std::filesystem::path kept = path;
  kept += ".bad";
  std::string copyError;
  if (eng::AtomicFile::Copy(path, kept, &copyError)) {
    eng::Log::Error("The save file '{}' cannot be loaded: {}. It was kept as '{}'; the game starts from the scene's values.",
                    path.string(), reason, kept.string());
  } else {
    eng::Log::Error("The save file '{}' cannot be loaded: {}. Keeping a copy failed too ({}); the game starts from the scene's values.",
                    path.string(), reason, copyError);
  }
}

}  // namespace

void SaveManager::Fields(eng::FieldList<SaveManager>& f) {
  f.required("burgerMachine", &SaveManager::burgerMachine)
      .required("sodaMachine", &SaveManager::sodaMachine)
      .required("friesMachine", &SaveManager::friesMachine)
      .required("objectStateManagers", &SaveManager::objectStateManagers);
}

void SaveManager::SetDataFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::string SaveManager::GetSavePath() const { return (folder_ / kSaveFileName).string(); }

void SaveManager::OnStart() { LoadGame(); }

void SaveManager::OnPause(bool paused) {
  if (paused) SaveGameAndFlush();
}

void SaveManager::OnQuit() { SaveGameAndFlush(); }

void SaveManager::SaveGame() { Save(false); }

void SaveManager::SaveGameAndFlush() { Save(true); }

void SaveManager::Save(bool flushToStorage) {
  GameData data;
  for (size_t i = 0; i < objectStateManagers.size(); ++i) {
    if (!objectStateManagers[i]) {
      ErrorOnce(fmt::format("SaveManager: objectStateManagers[{}] is not set; the game is not saved.", i));
      return;
    }
    for (ObjectState& state : objectStateManagers[i]->GetObjectStates()) data.objects.push_back(std::move(state));
  }
  data.playerMoney = GetPlayerMoney();
  data.machines = GetMachineData();
  if (data.machines.empty()) return;

  std::string error;
  if (!eng::AtomicFile::Write(GetSavePath(), WriteDocument(data), flushToStorage, &error))
    eng::Log::Error("The game could not be saved: {}", error);
}

void SaveManager::LoadGame() {
  const std::filesystem::path path = GetSavePath();
  std::string error;
  bool missing = false;
  const std::optional<std::string> text = eng::AtomicFile::Read(path, &error, &missing);
  if (!text) {
    if (!missing) eng::Log::Error("The saved game could not be loaded: {}", error);
    return;
  }
  std::string reason;
  const std::optional<SavedGame> saved = ReadDocument(*text, reason);
  if (!saved) {
    SetAsideDamagedFile(path, reason);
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
}

int SaveManager::GetPlayerMoney() const {
  const MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("MoneyManager component not found.");
    return 0;
  }
  return wallet->playerMoney;
}

std::vector<MachineData> SaveManager::GetMachineData() const {
  const std::pair<const char*, const eng::Ref<BurgerMaker>*> machines[] = {
      {"burgerMachine", &burgerMachine}, {"sodaMachine", &sodaMachine}, {"friesMachine", &friesMachine}};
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
  if (machineId == "burgerMachine") return &burgerMachine;
  if (machineId == "sodaMachine") return &sodaMachine;
  if (machineId == "friesMachine") return &friesMachine;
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
