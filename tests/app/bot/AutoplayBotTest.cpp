// The bot on a small floor: it walks round a wall to the starting money and to the pay
// point it can afford, only ever through the joystick, whichever way the camera looks.
#include "app/bot/AutoplayBot.h"
#include "app/core/GameSession.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/purchases/PayInPoint.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Builds the test's scene; its one value slot is the camera's turn about y in degrees, and doubled
// braces come out of fmt as single ones. The wall spans x -4 to 4 at z 3, across the way to the
// pile at x 1, z 6. The pile's 120 coins cover the 100 of "Cheap" but not the 5000 of "Dear".
std::string Level(float cameraHeading) {
  return fmt::format(R"({{
  "templates": [ {{ "name": "Coin" }} ],
  "objects": [
    {{ "name": "Label", "components": [ {{ "type": "Text" }} ] }},
    {{ "name": "Wallet", "components": [ {{ "type": "MoneyManager", "playerMoney": 0, "moneyText": "Label" }} ] }},
    {{ "name": "Coins", "components": [ {{ "type": "MoneyPool", "moneyPrefab": "Templates/Coin", "initialPoolSize": 8 }} ] }},
    {{ "name": "Stick", "components": [ {{ "type": "Joystick" }} ] }},
    {{ "name": "Camera", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [60, {}, 0],
      "components": [ {{ "type": "Camera" }} ] }},
    {{ "name": "Player", "tag": "Player", "components": [
      {{ "type": "Rigidbody" }},
      {{ "type": "Collider", "shape": "capsule", "center": [0, 1, 0], "radius": 0.4, "height": 2 }},
      {{ "type": "Animator" }}, {{ "type": "AnimatorController" }},
      {{ "type": "PlayerMovement", "_joystick": "Stick", "_animatorController": "Player", "_moveSpeed": 5,
        "_rotateSpeed": 10 }} ] }},
    {{ "name": "Wall", "position": [0, 0, 3], "components": [
      {{ "type": "Collider", "center": [0, 1, 0], "size": [8, 2, 0.5] }} ] }},
    {{ "name": "Pile", "position": [1, 0, 6], "components": [
      {{ "type": "StartMony", "moneyManager": "Wallet", "targetObject": "Player", "currentMoneyAmount": 120 }},
      {{ "type": "Collider", "isTrigger": true, "center": [0, 1, 0], "size": [1.2, 2, 1.2] }} ] }},
    {{ "name": "Machine", "active": false }},
    {{ "name": "Cheap", "position": [-6, 0, -4], "components": [
      {{ "type": "MachineBuy", "machine": "Machine", "moneyManager": "Wallet", "cost": 100,
        "imageRectTransform": "Cheap", "playerTransform": "Player", "CashRegisterSound": "Cheap" }},
      {{ "type": "Image" }}, {{ "type": "AudioSource" }},
      {{ "type": "Collider", "isTrigger": true, "center": [0, 1, 0], "size": [1.2, 2, 1.2] }} ] }},
    {{ "name": "Dear", "position": [6, 0, -4], "components": [
      {{ "type": "MachineBuy", "moneyManager": "Wallet", "cost": 5000, "imageRectTransform": "Dear",
        "playerTransform": "Player", "CashRegisterSound": "Dear" }},
      {{ "type": "Image" }}, {{ "type": "AudioSource" }},
      {{ "type": "Collider", "isTrigger": true, "center": [0, 1, 0], "size": [1.2, 2, 1.2] }} ] }}
  ],
  "navmesh": {{ "floorMin": [-10, 0, -10], "floorMax": [10, 0, 10] }}
}})",
                     cameraHeading);
}

class AutoplayBotTest : public ::testing::TestWithParam<float> {};

TEST_P(AutoplayBotTest, PicksUpTheMoneyAndBuysWhatItCanAffordThroughTheJoystickAlone) {
  eng::LogCapture log;
  TempFolder folder;
  folder.Put("level.json", Level(GetParam()));
  app::GameSession session;
  app::SessionOptions options;
  options.scene = folder.Path() / "level.json";
  options.dataDir = folder.Path() / "data";
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  app::AutoplayBot bot(scene);
  eng::GameObject& player = *scene.FindPath("Player");
  const eng::Joystick& stick = *scene.FindPath("Stick")->GetComponent<eng::Joystick>();

  float farthestNorth = -1e9f;
  // Thirty seconds of play at 60 steps a second, which must be enough for both the money and the
  // purchase.
  for (int frame = 0; frame < 30 * 60; ++frame) {
    bot.Update();
    const eng::Vec3 before = player.transform.Position();
    // Read after the bot's Update and before the Step, so it is the push that this step starts
    // from.
    const bool pushed = glm::length(stick.Direction()) > 0.1f;
    scene.Step(1.0f / 60.0f);
    // With the stick at rest the player must stay put, which would expose a bot that shifts him
    // directly.
    if (!pushed) {
      EXPECT_LT(glm::length(player.transform.Position() - before), 1e-4f) << "frame " << frame;
    }
    farthestNorth = std::max(farthestNorth, player.transform.Position().z);
  }
  EXPECT_FALSE(scene.FindPath("Pile")->IsActive()) << "the starting money was picked up";
  // The pile's trigger begins at z 5.4, and a body of radius 0.4 touches it from z 5, well beyond
  // the wall's far side at 3.25.
  EXPECT_GT(farthestNorth, 5.0f) << "round the wall to the money";
  EXPECT_TRUE(scene.FindPath("Machine")->IsActive()) << "bought at the pay point it could afford";
  EXPECT_FALSE(scene.FindPath("Cheap")->IsActive());
  EXPECT_TRUE(scene.FindPath("Dear")->IsActive());
  // The full price must still be due, so even a part payment would fail here.
  EXPECT_EQ(scene.FindPath("Dear")->GetComponent<game::PayInPoint>()->RemainingCost(), 5000)
      << "it never stands on a point it cannot afford";
  // The pile's 120 less the 100 paid.
  EXPECT_EQ(scene.FindFirst<game::MoneyManager>()->playerMoney, 20);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning) + log.CountLevel(eng::LogLevel::Error), 0);
}

// 215 degrees lies on no axis, so a bot that left out the camera's turn, or only handled quarter
// turns, would push the wrong way.
INSTANTIATE_TEST_SUITE_P(CameraHeadings, AutoplayBotTest, ::testing::Values(0.0f, 90.0f, 215.0f));

// The whole restaurant with a sell pile at the 32-bit end: the bot weighs the wallet and
// the pile together without overflowing (the sanitizer build checks), and collecting more
// than the wallet can take loses no coin: what does not fit waits on the pile, said once.
TEST(AutoplayBotMoney, APileAtTheEndOfTheRangeIsWeighedAndCollectedWithoutLoss) {
  eng::LogCapture log;
  TempFolder folder;
  // The save has to be in place before Open, so that the session finds it in its data folder.
  std::filesystem::create_directories(folder.Path() / "data");
  // 2147483647 is INT_MAX, so together with the wallet's 10 coins the sum is 10 past what a signed
  // 32-bit number holds.
  folder.Put("data/savegame.json", R"({"playerMoney": 10,
      "moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 2147483647}]})");
  app::GameSession session;
  app::SessionOptions options;
  options.dataDir = folder.Path() / "data";
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  app::AutoplayBot bot(scene);
  const game::MoneyManager& wallet = *scene.FindFirst<game::MoneyManager>();
  const game::MoneyDrop& pile = *scene.FindFirst<game::MoneyDrop>();
  scene.Step(1.0f / 60.0f);  // the load
  // If the pile had not loaded at this amount, the loop below would end before its first step and
  // prove nothing.
  ASSERT_EQ(pile.currentMoneyAmount, INT_MAX);
  int64_t coins = 0;
  // Runs for at most a minute and stops after the first step that changes the pile, so coins holds
  // the sum from that very step.
  for (int frame = 0; frame < 60 * 60 && pile.currentMoneyAmount == INT_MAX; ++frame) {
    bot.Update();
    scene.Step(1.0f / 60.0f);
    // One side is widened before the addition; two plain ints would overflow here.
    coins = int64_t{wallet.playerMoney} + pile.currentMoneyAmount;
  }
  ASSERT_LT(pile.currentMoneyAmount, INT_MAX) << "the bot collected the pile";
  // A wallet filled to INT_MAX with the rest thrown away would come to INT_MAX exactly, so the sum
  // has to be larger.
  EXPECT_GT(coins, int64_t{INT_MAX}) << "the coins the wallet could not take are still on the pile";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, fmt::format("The wallet is full: {} coins stay on the money pile 'SellMoney'.",
                                                          pile.currentMoneyAmount)),
            1);
  // The full wallet is reported as a warning, so only errors are ruled out here, unlike in the
  // test above.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
}

}  // namespace
