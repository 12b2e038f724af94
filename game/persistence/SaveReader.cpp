// The save file's reader: the checks every member of the layout goes through. A value of
// the wrong type, a fraction where a whole number belongs, a number beyond its bounds or
// a count below 0 refuses the whole file, unless the member is one the game can do
// without; what can be read but not used is warned about and passed over or brought
// within its bounds.
#include "game/persistence/SaveLayout.h"

#include "engine/core/Log.h"
#include "engine/storage/JsonDocument.h"
#include "game/persistence/SaveWarnings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace game {
namespace {

using Json = nlohmann::json;

// What is wrong with `v`, a whole number at `what` below `least` (or else beyond `most`).
template <class V>
std::string OutOfBounds(std::string_view what, V v, bool below, int64_t least, int64_t most) {
  if (least == std::numeric_limits<int>::min() && most == std::numeric_limits<int>::max())
    return fmt::format("{} {} is beyond the 32-bit range", what, v);
  return below ? fmt::format("{} {} is below {}", what, v, least) : fmt::format("{} {} is beyond {}", what, v, most);
}

// A whole number from `least` to `most`; with `allowFloat` a float counts as its value
// truncated toward zero.
bool ReadWhole(const Json& j, std::string_view what, bool allowFloat, int64_t least, int64_t most, int64_t& out,
               std::string& reason) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(most)) {
      reason = OutOfBounds(what, v, false, least, most);
      return false;
    }
    out = static_cast<int64_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < least || v > most) {
      reason = OutOfBounds(what, v, v < least, least, most);
      return false;
    }
    out = v;
    return true;
  }
  if (allowFloat && j.is_number_float()) {
    // Within the bounds once truncated (false for NaN too); the bounds of a member that
    // takes floats are well inside what a double holds exactly.
    const double v = j.get<double>();
    if (!(v > static_cast<double>(least) - 1.0 && v < static_cast<double>(most) + 1.0)) {
      reason = OutOfBounds(what, v, !(v >= static_cast<double>(least)), least, most);
      return false;
    }
    out = static_cast<int64_t>(v);
    return true;
  }
  if (j.is_number_float()) {
    reason = fmt::format("{} {} is not a whole number", what, j.dump());
  } else {
    reason = fmt::format("{} is {}, not {}", what, j.type_name(), allowFloat ? "a number" : "a whole number");
  }
  return false;
}

// A whole number within the 32-bit range.
bool ReadInt32(const Json& j, std::string_view what, int& out, std::string& reason) {
  int64_t v = 0;
  if (!ReadWhole(j, what, false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, reason))
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadString(const Json& j, std::string_view what, std::string& out, std::string& reason) {
  if (!j.is_string()) {
    reason = fmt::format("{} is {}, not a string", what, j.type_name());
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// A record's value: a whole number within the 32-bit range and not below 0, or a flag.
bool ReadValue(const Json& j, SavedList::Value kind, const std::string& what, int& out, std::string& reason) {
  if (kind == SavedList::Value::Flag) {
    if (!j.is_boolean()) {
      reason = fmt::format("{} is {}, not true or false", what, j.type_name());
      return false;
    }
    out = j.get<bool>() ? 1 : 0;
    return true;
  }
  if (!ReadInt32(j, what, out, reason)) return false;
  if (out < 0) {
    reason = fmt::format("{} {} is below 0", what, out);
    return false;
  }
  return true;
}

bool ReadAmount(const Json& doc, const SavedAmount& amount, std::optional<int64_t>& out, std::string& reason) {
  const auto it = doc.find(amount.key);
  if (it == doc.end()) return true;
  int64_t value = 0;
  std::string wrong;
  if (!ReadWhole(*it, fmt::format("\"{}\"", amount.key), amount.takesFloats, amount.least, amount.most, value, wrong)) {
    if (!amount.passedOver) {
      reason = std::move(wrong);
      return false;
    }
    eng::Log::Warning(fmt::format(fmt::runtime(amount.passedOver), wrong));
    return true;
  }
  if (value < 0 && amount.belowZero) {
    eng::Log::Warning(fmt::format(fmt::runtime(amount.belowZero), value));
    value = 0;
  }
  out = value;
  return true;
}

// One record, at `where` ("machines[3]"); false refuses the file.
bool ReadRecord(const Json& record, const std::string& where, const SavedList& list, PassedOver& passedOver,
                std::vector<SavedRecord>& into, std::string& reason) {
  SavedRecord r;
  const auto name = record.find(list.nameKey);
  const auto value = record.find(list.valueKey);
  if (name != record.end() && !ReadString(*name, fmt::format("{}.{}", where, list.nameKey), r.name, reason)) return false;
  // A record for none of the names the list may hold is passed over, whatever its value holds.
  if (!list.names.empty()) {
    if (name == record.end()) {
      passedOver.Warn("The saved game's record {} has no \"{}\"; it is passed over.", where, list.nameKey);
      return true;
    }
    if (std::find(list.names.begin(), list.names.end(), r.name) == list.names.end()) {
      passedOver.Warn(list.unknownName, Shown(r.name), where);
      return true;
    }
  }
  if (value != record.end() && !ReadValue(*value, list.value, fmt::format("{}.{}", where, list.valueKey), r.value, reason))
    return false;
  if (name == record.end() || value == record.end()) {
    if (list.kind)
      passedOver.Warn("The saved game's record {} has no \"{}\"; it is passed over.", where,
                      name == record.end() ? list.nameKey : list.valueKey);
    return true;
  }
  if (r.value > list.most) {
    eng::Log::Warning(fmt::format(fmt::runtime(list.aboveMost), r.name, r.value, list.most));
    r.value = list.most;
  }
  if (list.givenTwice) {
    const auto earlier =
        std::find_if(into.begin(), into.end(), [&](const SavedRecord& e) { return e.name == r.name; });
    if (earlier != into.end()) {
      passedOver.Warn(list.givenTwice, r.name, where);
      *earlier = std::move(r);
      return true;
    }
  }
  into.push_back(std::move(r));
  return true;
}

// The array `list.key`, if the document has it: each element must be a record (an object).
bool ReadList(const Json& doc, const SavedList& list, std::vector<SavedRecord>& into, std::string& reason) {
  const auto it = doc.find(list.key);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    reason = fmt::format("\"{}\" is {}, not an array", list.key, it->type_name());
    return false;
  }
  PassedOver passedOver(list.kind ? list.kind : list.key);
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& record = (*it)[i];
    const std::string where = fmt::format("{}[{}]", list.key, i);
    if (!record.is_object()) {
      reason = fmt::format("{} is {}, not an object", where, record.type_name());
      return false;
    }
    if (!ReadRecord(record, where, list, passedOver, into, reason)) return false;
  }
  return true;
}

}  // namespace

std::optional<GameData> SaveLayout::Read(const std::string& text, std::string& reason) {
  // A key given twice hides one of two values: the file is refused, as a level file is.
  std::optional<Json> parsed = eng::JsonDocument::Parse(text, reason, eng::JsonDocument::DuplicateKeys::Refused);
  if (!parsed) return std::nullopt;
  const Json& doc = *parsed;
  if (!doc.is_object()) {
    reason = fmt::format("the document is {}, not an object", doc.type_name());
    return std::nullopt;
  }
  GameData saved;
  for (const SavedAmount& amount : Amounts())
    if (!ReadAmount(doc, amount, saved.amounts.emplace_back(), reason)) return std::nullopt;
  for (const SavedList& list : Lists())
    if (!ReadList(doc, list, saved.lists.emplace_back(), reason)) return std::nullopt;
  return saved;
}

}  // namespace game
