#pragma once
// What the game saves, declared once: every member of the save file with its key, the
// type and bounds of its values, how the reader treats a value it cannot use, and where
// the game's values come from and where a load puts them back. The file's writer, the
// reader's checks and the restore walk this layout; the state hash hashes what the writer
// writes. A member added here is written, checked, restored and hashed with no other edit.
//
// The file is one JSON object: the amounts first, then the lists, each in the order
// below. A member the file leaves out keeps the scene's values.
#include "game/persistence/GameData.h"
#include "game/persistence/SavedRecord.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace game {

class SaveManager;

// A member that is one whole number: the wallet, when the game was saved, what the staff
// earns an hour.
struct SavedAmount {
  const char* key;
  // Whether a float counts too, as its value truncated toward zero (older files).
  bool takesFloats = false;
  // The values it may hold (the 32-bit range unless said).
  int64_t least = INT_MIN;
  int64_t most = INT_MAX;
  // When set, an amount below 0 starts at 0, with this warning (a format of the amount read).
  const char* belowZero = nullptr;
  // When set, a value that cannot be used (not a whole number, or beyond its bounds) is
  // passed over with this warning (a format of what is wrong with it) and the rest of the
  // file loads, as if the member were left out; otherwise such a value refuses the file.
  const char* passedOver = nullptr;
  // The game's value; none leaves the member out of the file.
  std::optional<int64_t> (*collect)(const SaveManager&);
  void (*restore)(SaveManager&, int64_t);
};

// A member that is a list of records, each a name and one value.
struct SavedList {
  enum class Value { Count, Flag };  // a whole number not below 0, or true or false

  const char* key;
  const char* nameKey;
  const char* valueKey;
  Value value = Value::Count;
  // Left out of the file while there is nothing to keep (files without it still load).
  bool leftOutWhenEmpty = false;
  // What the warnings call a record ("machine"); none: a record without its name or its
  // value is dropped with no warning.
  const char* kind = nullptr;
  // The only names a record may have (none: any). Other names are passed over with the
  // warning `unknownName` (a format of the name and the record's place), whatever the
  // record's value holds.
  std::span<const char* const> names = {};
  const char* unknownName = nullptr;
  // Above `most`, a value is that most, with the warning `aboveMost` (a format of the
  // name, the value read and the most).
  int most = INT_MAX;
  const char* aboveMost = nullptr;
  // When set, a name given twice keeps the later record, with this warning (a format of
  // the name and the later record's place); otherwise every record is kept.
  const char* givenTwice = nullptr;
  // Makes the records of the game as it stands; false when the game cannot be saved (the
  // reason told once).
  bool (*collect)(const SaveManager&, std::vector<SavedRecord>&);
  // Puts the records of a saved game back; false stops the load there (the reason told).
  bool (*restore)(SaveManager&, const std::vector<SavedRecord>&);
};

class SaveLayout {
public:
  static std::span<const SavedAmount> Amounts();
  static std::span<const SavedList> Lists();

  // The game as it stands; nothing when it cannot be saved.
  static std::optional<GameData> Collect(const SaveManager& saves);
  // Puts a saved game back, member by member, until one of them stops the load.
  static void Restore(SaveManager& saves, const GameData& saved);

  // The file for `game`.
  static std::string Write(const GameData& game);
  // What the file `text` holds, checked whole before anything is restored: nothing, and
  // `reason` says why, when it cannot be loaded. Records that can be read but not used
  // are warned about and passed over; values beyond their bounds are brought within them.
  static std::optional<GameData> Read(const std::string& text, std::string& reason);
};

}  // namespace game
