// The save file's members, through the writer and back through the reader: whatever a
// member of the layout holds within its bounds comes back as it was, and a list that holds
// nothing is written or left out as its member says.
#include "game/persistence/SaveLayout.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using game::SaveLayout;
using game::SavedList;

// A value in every member: two records in each list, at the ends of what it may hold.
game::GameData EveryMemberHeld() {
  game::GameData game;
  for (size_t i = 0; i < SaveLayout::Amounts().size(); ++i) game.amounts.push_back(16'777'217 + static_cast<int>(i));
  for (const SavedList& list : SaveLayout::Lists()) {
    std::vector<game::SavedRecord>& records = game.lists.emplace_back();
    const int most = list.value == SavedList::Value::Flag ? 1 : list.most;
    records.push_back({list.names.empty() ? "Kitchen/Buy \"Soda\"" : list.names.front(), most});
    records.push_back({list.names.empty() ? "Hall" : list.names.back(), 0});
  }
  return game;
}

TEST(SaveLayout, EveryMemberWrittenReadsBackAsItWas) {
  eng::LogCapture log;
  const game::GameData game = EveryMemberHeld();
  std::string reason;
  const std::optional<game::GameData> read = SaveLayout::Read(SaveLayout::Write(game), reason);
  ASSERT_TRUE(read) << reason;
  EXPECT_EQ(read->amounts, game.amounts);
  ASSERT_EQ(read->lists.size(), game.lists.size());
  for (size_t i = 0; i < game.lists.size(); ++i) EXPECT_EQ(read->lists[i], game.lists[i]) << SaveLayout::Lists()[i].key;
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(SaveLayout, AnEmptyListIsWrittenOrLeftOutAsItsMemberSays) {
  game::GameData game = EveryMemberHeld();
  for (auto& records : game.lists) records.clear();
  const std::string file = SaveLayout::Write(game);
  const nlohmann::json doc = nlohmann::json::parse(file);
  for (const SavedList& list : SaveLayout::Lists()) {
    EXPECT_EQ(doc.contains(list.key), !list.leftOutWhenEmpty) << list.key;
    if (doc.contains(list.key)) {
      EXPECT_EQ(doc[list.key], nlohmann::json::array()) << list.key;
    }
  }
  std::string reason;
  const std::optional<game::GameData> read = SaveLayout::Read(file, reason);
  ASSERT_TRUE(read) << reason;
  EXPECT_EQ(read->lists, game.lists);
}

}  // namespace
