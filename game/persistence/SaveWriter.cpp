// The save file's writer: each member of the layout in its order (an amount the game has
// none of left out), records as objects of their name and value.
#include "game/persistence/SaveLayout.h"

#include <nlohmann/json.hpp>

namespace game {

std::string SaveLayout::Write(const GameData& game) {
  using Json = nlohmann::ordered_json;
  Json doc = Json::object();
  for (size_t i = 0; i < Amounts().size(); ++i)
    if (game.amounts[i]) doc[Amounts()[i].key] = *game.amounts[i];
  for (size_t i = 0; i < Lists().size(); ++i) {
    const SavedList& list = Lists()[i];
    const std::vector<SavedRecord>& records = game.lists[i];
    // Readers that do not know a list left out pass over it when it is there.
    if (records.empty() && list.leftOutWhenEmpty) continue;
    Json& out = doc[list.key] = Json::array();
    for (const SavedRecord& record : records) {
      Json& o = out.emplace_back(Json::object());
      o[list.nameKey] = record.name;
      if (list.value == SavedList::Value::Flag) {
        o[list.valueKey] = record.value != 0;
      } else {
        o[list.valueKey] = record.value;
      }
    }
  }
  // Object names that are not valid UTF-8 are written with replacement characters.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace game
