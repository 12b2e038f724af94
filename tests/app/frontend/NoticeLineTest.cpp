// The notice across the top of the window: the save manager's newest notice shows as it
// comes, a passing one goes by itself, a click on it puts it away, and its lines fit.
#include "app/frontend/NoticeLine.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/persistence/SaveManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

TEST(NoticeLine, ShowsTheSaveManagersNewestNoticeOnceUntilClickedAway) {
  TempFolder dir;
  dir.Put("savegame.json", "{\"playerMoney\": ");
  eng::LogCapture log;
  eng::Scene scene;
  auto& saves = scene.CreateObject("Saves").AddComponent<game::SaveManager>();
  saves.SetDataFolder(dir.Path());
  app::NoticeLine notice;
  notice.Follow(scene, 0.1);
  EXPECT_FALSE(notice.Shown()) << "nothing to tell yet";

  saves.LoadGame();
  notice.Follow(scene, 0.1);
  ASSERT_TRUE(notice.Shown());
  EXPECT_EQ(notice.Text().rfind("Your saved game could not be loaded, so a new game has started", 0), 0u) << notice.Text();
  notice.Follow(scene, 3600.0);
  EXPECT_TRUE(notice.Shown()) << "it stays until the player has seen it";

  const eng::Vec2 size(1280.0f, 720.0f);
  const eng::UiFrame frame = notice.Frame(size);
  EXPECT_FALSE(notice.Click(frame.Max() + eng::Vec2(1.0f), size)) << "a press beside it is the game's";
  EXPECT_TRUE(notice.Shown());
  EXPECT_TRUE(notice.Click((frame.Min() + frame.Max()) * 0.5f, size));
  EXPECT_FALSE(notice.Shown());
  notice.Follow(scene, 0.1);
  EXPECT_FALSE(notice.Shown()) << "the same notice does not come back";
}

TEST(NoticeLine, APassingNoticeGoesByItself) {
  eng::Scene scene;
  app::NoticeLine notice;
  notice.Show("Your game is saved again.", true);
  notice.Follow(scene, app::NoticeLine::kPassingSeconds - 0.5);
  EXPECT_TRUE(notice.Shown());
  notice.Follow(scene, -100.0);  // a clock that went back keeps it no longer
  notice.Follow(scene, 1.0);
  EXPECT_FALSE(notice.Shown());
}

// Lines are cut between words, and the panel stays inside the picture, on a wide screen and
// on a phone held upright.
TEST(NoticeLine, ItsLinesFitThePanelOnEveryScreen) {
  app::NoticeLine notice;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  text += "/a/very/long/path/that/cannot/be/cut/between/words/savegame.json";
  notice.Show(text);
  for (const eng::Vec2 size : {eng::Vec2(1280.0f, 720.0f), eng::Vec2(405.0f, 720.0f), eng::Vec2(720.0f, 1280.0f)}) {
    SCOPED_TRACE(size.x);
    const std::string lines = notice.Lines(size);
    EXPECT_GT(std::count(lines.begin(), lines.end(), '\n'), 1);
    std::istringstream in(lines);
    std::string line, joined;
    while (std::getline(in, line)) {
      EXPECT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ');
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined + " ", text.substr(0, text.size()) + " ") << "no word is lost or broken";
    const eng::UiFrame frame = notice.Frame(size);
    EXPECT_GE(frame.Min().x, 0.0f);
    EXPECT_GE(frame.Min().y, 0.0f);
    EXPECT_LE(frame.Max().x, size.x);
    EXPECT_LT(frame.Max().y, size.y / 2.0f);
  }
}

}  // namespace
