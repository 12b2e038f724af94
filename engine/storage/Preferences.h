#pragma once
// Small persistent settings with integer values, kept in "preferences.json" in the data
// folder: one JSON object of key to 32-bit integer. The file is read once at construction;
// changes stay in memory until Flush writes them.
#include "engine/storage/DataFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Preferences {
public:
  static constexpr std::string_view kFileName = "preferences.json";
  // The game keeps one setting; a file this large is not one of ours, and is set aside unread.
  static constexpr std::uintmax_t kLargestFile = 1024 * 1024;

  // Loads the file from `folder`. A missing file is a first start: no values, no message.
  // A damaged file gives one warning naming the file and what is wrong; the entries that
  // are whole 32-bit integers are kept, and the damaged file is kept as
  // "preferences.json.bad" (or the next free "preferences.json.<n>.bad") before the next
  // Flush replaces it. A file of kLargestFile bytes or more is moved there unread. A file
  // that cannot be read (another account's), or a damaged one that cannot be kept aside, is
  // never written over: Flush then keeps the values in memory alone.
  explicit Preferences(const DataFolder& folder);

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Writes every value to the file and forces it to storage. On failure logs a warning,
  // keeps the values in memory and returns false.
  bool Flush();

  const std::filesystem::path& FilePath() const { return file_; }

private:
  void Load();
  void KeepAsItIs();

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  std::string keep_;  // why Flush writes nothing; empty: it writes
};

}  // namespace eng
