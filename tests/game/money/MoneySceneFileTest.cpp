/*
 * Loads a small scene from JSON text and runs one frame, to check that the numbers, object names
 * and template paths in the text reach the fields of the money components. The same frame shows
 * them working together: two stacks draw their tokens from the money pool while the wallet writes
 * its amount to the label.
 */
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPool.h"
#include "game/money/ObjectPoolManager.h"
#include "game/money/StartMony.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneySceneFileTest, ASceneSetsTheMoneyFields) {
  // Has to come before the load, because the scene text names its components by their type.
  game::RegisterGameComponents();
  eng::Scene scene;
  std::string error;
  const bool loaded = eng::SceneLoader::LoadText(scene, R"({
    "templates": [ { "name": "Money" } ],
    "objects": [
      { "name": "Pool", "components": [ { "type": "MoneyPool", "moneyPrefab": "Templates/Money", "initialPoolSize": 4 } ] },
      { "name": "BillPool", "components": [ { "type": "ObjectPoolManager", "objectPrefab": "Templates/Money", "initialPoolSize": 2 } ] },
      { "name": "Hud", "components": [ { "type": "Text" } ] },
      { "name": "Wallet", "components": [ { "type": "MoneyManager", "playerMoney": 250, "moneyText": "Hud" } ] },
      { "name": "Player", "tag": "Player" },
      { "name": "Ding", "components": [ { "type": "AudioSource" } ] },
      { "name": "Drop", "components": [ { "type": "MoneyDrop", "moneyManager": "Wallet", "MonyCollectSound": "Ding",
                                          "CashRegisterSound": "Ding", "targetObject": "Player", "currentMoneyAmount": 30 } ] },
      { "name": "Start", "components": [ { "type": "StartMony", "moneyManager": "Wallet", "targetObject": "Player",
                                           "currentMoneyAmount": 60 } ] }
    ] })",
                                                 "money.json", error);
  ASSERT_TRUE(loaded) << error;
  scene.Step(1.0f / 60.0f);

  EXPECT_EQ(game::MoneyPool::Instance->IdleCount(), 0u);  // the two stacks took all four tokens and two new ones
  // Both objects are still idle: the stacks draw from the money pool, not from this one.
  EXPECT_EQ(scene.FindFirst<game::ObjectPoolManager>()->IdleCount(), 2u);
  EXPECT_EQ(scene.FindPath("Hud")->GetComponent<eng::Text>()->text, "250");
  auto* drop = scene.FindFirst<game::MoneyDrop>();
  EXPECT_EQ(drop->StackTokens().size(), 3u);
  EXPECT_TRUE(drop->MonyCollectSound && drop->CashRegisterSound && drop->targetObject);
  EXPECT_EQ(drop->moneyManager.Get(), scene.FindFirst<game::MoneyManager>());
  // An amount of 60 gives three tokens here, as 30 does for the drop above. Together they need 3 +
  // 3 = 6, the four pooled tokens and two more.
  EXPECT_EQ(scene.FindFirst<game::StartMony>()->StackTokens().size(), 3u);
}

}  // namespace
