/*
 * Loads integer settings from a JSON file once, serves them from a map in memory, and writes the
 * whole map back on request. The constructor runs Load, which fills values_ or leaves it empty.
 * Load and Flush share keep_: once KeepAsItIs has set it, nothing here clears it, so each later
 * Flush on that object refuses to write and the file on disk stays untouched. Reads and changes of
 * single settings go to the map alone, so a change lasts past the object only if a Flush succeeds
 * after it.
 */
#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonDocument.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace eng {
namespace {

// Held in 64 bits so that a parsed number is compared before it is narrowed to int.
constexpr int64_t kMinValue = std::numeric_limits<int>::min();
constexpr int64_t kMaxValue = std::numeric_limits<int>::max();
// A damaged file's warning names this many bad entries at most, each key cut to a length
// that fits a line.
constexpr std::size_t kNamedEntries = 5;
constexpr std::size_t kLongestKey = 60;

// "an array", "a string", "null": the kind of a JSON value, for messages.
std::string Described(const nlohmann::json& value) {
  // The type name of null is "null" itself, which would otherwise come out as "a null".
  if (value.is_null()) return "null";
  const std::string_view name = value.type_name();
  return fmt::format("{} {}", value.is_array() || value.is_object() ? "an" : "a", name);
}

// The stored value as a 32-bit integer, or why it is not one.
std::optional<int> ToInt(const nlohmann::json& value, std::string* problem) {
  // Unsigned has to be tested first, because is_number_integer is true for unsigned values too.
  // Read as int64_t, 18446744073709551615 would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() <= static_cast<uint64_t>(kMaxValue)) return static_cast<int>(value.get<uint64_t>());
    *problem = fmt::format("{}, outside the 32-bit range", value.dump());
  } else if (value.is_number_integer()) {
    // Numbers written with a minus sign arrive here: -2147483648 is accepted, -2147483649 is
    // refused.
    const int64_t n = value.get<int64_t>();
    if (n >= kMinValue && n <= kMaxValue) return static_cast<int>(n);
    *problem = fmt::format("{}, outside the 32-bit range", value.dump());
  } else if (value.is_number()) {
    *problem = fmt::format("{}, not an integer", value.dump());
  } else {
    *problem = fmt::format("{}, not an integer", Described(value));
  }
  // 1.0 and 1e3 end here as well: the parser stores them as floating point, so a whole value
  // written that way is still refused.
  return std::nullopt;
}

}  // namespace

Preferences::Preferences(const DataFolder& folder) : file_(folder.File(kFileName)) { Load(); }

// The text is both the switch and the reason: Flush tests whether it is empty and logs it when it
// is not.
void Preferences::KeepAsItIs() {
  keep_ = fmt::format("'{}' could not be read or kept aside at the start, and is kept as it is", file_.string());
}

// A stored 0 is returned as 0; the default stands in only for a key that is absent.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Removing an absent key does nothing. The transparent comparer lets find take the string_view
// directly, while erasing by key would need a std::string before C++23.
void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

bool Preferences::Flush() {
  // Tested before any writing, so a file that was neither read nor copied is not lost. The values
  // in memory stay usable.
  if (!keep_.empty()) {
    Log::Warning("Preferences not saved: {}", keep_);
    return false;
  }
  // A default json value is null, so without object() an empty map would be written as "null",
  // which Load reports as damage.
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : values_) document[key] = value;
  // The library's default handler throws on a key that is not valid UTF-8. With replace the write
  // goes on, but such a key reads back under a changed name.
  const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (AtomicFile::Write(file_, text, true, &error)) return true;
  Log::Warning("Preferences not saved: {}", error);
  return false;
}

void Preferences::Load() {
  AtomicFile::ReadResult read = AtomicFile::ReadLimited(file_, kLargestFile);
  // keep_ stays empty here, so the first Flush is free to create the file.
  if (read.problem == AtomicFile::ReadProblem::Missing) return;
  if (read.problem == AtomicFile::ReadProblem::TooLarge) {
    // Too large to read: the file itself goes aside, unread.
    std::string moveError;
    const std::optional<std::filesystem::path> moved = AtomicFile::MoveDamagedAside(file_, &moveError);
    if (!moved) KeepAsItIs();
    Log::Warning("Preferences file '{}' is {} bytes or more, more than a settings file can hold (less than {}); "
                 "using default settings; {}",
                 file_.string(), read.size, kLargestFile,
                 moved ? fmt::format("the damaged file is kept as '{}'", moved->string())
                       : fmt::format("it could not be set aside: {}", moveError));
    return;
  }
  if (!read.contents) {
    // What is no file is replaced by the next Flush; a file this account may not read is not.
    if (read.problem == AtomicFile::ReadProblem::Unreadable) KeepAsItIs();
    // keep_ is empty when Load starts, so text in it here means the Unreadable case above has just
    // set it.
    Log::Warning("Preferences: {}; using default settings{}", read.error, keep_.empty() ? "" : "; the file is kept as it is");
    return;
  }
  const std::string& contents = *read.contents;

  // What is wrong with the file, and what happens to the settings in it.
  std::string damage;
  std::string outcome = "using default settings";
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(contents);
  } catch (const nlohmann::json::parse_error& e) {
    // Empty text fails to parse too and gets its own wording. parse_error derives from exception,
    // so its handler must come before the general one.
    damage = contents.empty() ? "is empty" : fmt::format("is not valid JSON (at byte {})", e.byte);
  } catch (const nlohmann::json::exception&) {
    damage = "is not valid JSON (a number too large for any type)";  // "1e999"
  }
  // After a failed parse the document is still null; without the test of damage, "holds null"
  // would replace the real cause.
  if (damage.empty() && !document.is_object()) {
    damage = fmt::format("holds {}, not an object of settings", Described(document));
  }
  if (damage.empty()) {
    std::vector<std::string> ignored;
    std::size_t unnamed = 0;
    for (const auto& [key, value] : document.items()) {
      std::string problem;
      if (const std::optional<int> n = ToInt(value, &problem)) {
        // Good entries are stored as they are met, so a bad one costs only itself.
        values_.insert_or_assign(key, *n);
      } else if (ignored.size() < kNamedEntries) {
        ignored.push_back(fmt::format("'{}' ({})", JsonDocument::Printable(key, kLongestKey), problem));
      } else {
        // With seven bad entries, five are named and the message ends in "and 2 more".
        ++unnamed;
      }
    }
    // A file with no bad entry, "{}" included, is done here, before any copy or warning.
    if (ignored.empty()) return;
    damage = fmt::format("has bad values: ignored {}", fmt::join(ignored, ", "));
    if (unnamed > 0) damage += fmt::format(" and {} more", unnamed);
    outcome = "the other settings are kept";
  }

  // The next Flush replaces the file; keep what was there for whoever wants to look.
  std::string copyError;
  // This copies rather than moves, so the original stays in place until a Flush replaces it.
  const std::optional<std::filesystem::path> copy = AtomicFile::KeepDamagedCopy(file_, contents, &copyError);
  if (!copy) KeepAsItIs();
  const std::string kept = copy ? fmt::format("the damaged file is kept as '{}'", copy->string())
                                : fmt::format("no copy kept ({}), so the file is kept as it is", copyError);
  Log::Warning("Preferences file '{}' {}; {}; {}", file_.string(), damage, outcome, kept);
}

}  // namespace eng
