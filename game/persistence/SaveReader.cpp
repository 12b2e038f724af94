// The save file's reader: the checks every member of the layout goes through. A value of
// the wrong type, a fraction where a whole number belongs, a number beyond the 32-bit
// range or a count below 0 refuses the whole file; what can be read but not used is
// warned about and passed over or brought within its bounds.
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

bool InInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }  // false for NaN too

// A whole number within the 32-bit range; with `allowFloat` a float counts as its value
// truncated toward zero.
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
  if (!ReadInt32(j, what, false, out, reason)) return false;
  if (out < 0) {
    reason = fmt::format("{} {} is below 0", what, out);
    return false;
  }
  return true;
}

bool ReadAmount(const Json& doc, const SavedAmount& amount, std::optional<int>& out, std::string& reason) {
  const auto it = doc.find(amount.key);
  if (it == doc.end()) return true;
  int value = 0;
  if (!ReadInt32(*it, fmt::format("\"{}\"", amount.key), amount.takesFloats, value, reason)) return false;
  if (value < 0) {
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

std::optional<SavedGame> SaveLayout::Read(const std::string& text, std::string& reason) {
  // A key given twice hides one of two values: the file is refused, as a level file is.
  std::optional<Json> parsed = eng::JsonDocument::Parse(text, reason, eng::JsonDocument::DuplicateKeys::Refused);
  if (!parsed) return std::nullopt;
  const Json& doc = *parsed;
  if (!doc.is_object()) {
    reason = fmt::format("the document is {}, not an object", doc.type_name());
    return std::nullopt;
  }
  SavedGame saved;
  for (const SavedAmount& amount : Amounts())
    if (!ReadAmount(doc, amount, saved.amounts.emplace_back(), reason)) return std::nullopt;
  for (const SavedList& list : Lists())
    if (!ReadList(doc, list, saved.lists.emplace_back(), reason)) return std::nullopt;
  return saved;
}

}  // namespace game
