// The pay points as a level designer writes them: every scene-set field of each point.
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/BurgerGrillUpgrade.h"
#include "game/purchases/MachineBuy.h"
#include "game/purchases/OpenWorker.h"
#include "game/purchases/UpgradeMachine.h"

#include <gtest/gtest.h>

namespace {

// The keys must match the component field names exactly, including spellings such as
// MonyCollectSound. One name can serve links of different kinds: for UpgradeSoda, "machine" takes
// the Grill object while "burgerMaker" takes the BurgerMaker component on it. Prefabs are
// addressed through the Templates/ prefix. Wallet refers to Price before Price is declared, so the
// text also holds a forward reference.
constexpr const char* kLevel = R"({
  "templates": [ { "name": "Coin" } ],
  "objects": [
    { "name": "Wallet", "components": [ { "type": "MoneyManager", "moneyText": "Price" } ] },
    { "name": "Player", "tag": "Player" },
    { "name": "Sound", "components": [ { "type": "AudioSource" } ] },
    { "name": "Price", "components": [ { "type": "Text" } ] },
    { "name": "Bar", "components": [ { "type": "Rect" }, { "type": "Image" } ] },
    { "name": "Pool", "components": [ { "type": "ObjectPoolManager", "objectPrefab": "Templates/Coin" } ] },
    { "name": "Grill", "active": false,
      "components": [ { "type": "BurgerMaker", "imageComponent": "Bar", "burgerPrefab": "Templates/Coin",
          "tableInventory": "Grill", "progressBarParent": "Grill", "progressBar": "Bar" }, { "type": "ScaleObject" } ] },
    { "name": "Next", "active": false },
    { "name": "BuySoda", "components": [ { "type": "MachineBuy",
        "machine": "Grill", "ActiveNext": "Next", "ActiveNext2": "Next", "moneyManager": "Wallet",
        "MonyCollectSound": "Sound", "CashRegisterSound": "Sound", "cost": 1200, "priceDisplay": "Price",
        "imageRectTransform": "Price", "playerTransform": "Player", "numberOfMoneyPrefabs": 6 } ] },
    { "name": "UpgradeSoda", "components": [ { "type": "UpgradeMachine",
        "burgerMaker": "Grill", "NextUpdate": "Next", "machine": "Grill", "moneyManager": "Wallet",
        "MonyCollectSound": "Sound", "UpgradeCompleteSound": "Sound", "cost": 1500, "priceDisplay": "Price",
        "imageRectTransform": "Price", "playerTransform": "Player", "numberOfMoneyPrefabs": 8 } ] },
    { "name": "HireWorker", "components": [ { "type": "OpenWorker",
        "NextUpdate": "Next", "moneyManager": "Wallet", "MonyCollectSound": "Sound",
        "UpgradeCompleteSound": "Sound", "cost": 2000, "priceDisplay": "Price", "imageRectTransform": "Price",
        "playerTransform": "Player", "numberOfMoneyPrefabs": 4, "burgerMaker": "Grill" } ] },
    { "name": "BuyGrill", "components": [ { "type": "BurgerGrillPurchase",
        "moneyManager": "Wallet", "priceText": "Price", "burgerGrill": "Grill", "uiImageTransform": "Bar",
        "moneyDeductSound": "Sound", "purchaseCompleteSound": "Sound", "poolManager": "Pool",
        "playerTransform": "Player", "moveDuration": 1.5, "grillPrice": 30000 } ] },
    { "name": "UpgradeGrill", "components": [ { "type": "BurgerGrillUpgrade",
        "moneyManager": "Wallet", "priceText": "Price", "uiImageTransform": "Bar", "moneyDeductSound": "Sound",
        "upgradeCompleteSound": "Sound", "moneyPrefab": "Templates/Coin", "playerTransform": "Player",
        "moveDuration": 0.8, "burgerMaker": "Grill", "scaleEffect": "Grill", "nextUpgradeObject": "Next",
        "upgradeCost": 7000 } ] }
  ]
})";

// The scene is never stepped, so the values checked are those the loader wrote, before any frame
// could change them. Component types have to be registered first, since the level refers to them
// by name.
TEST(PurchaseSceneFile, EveryPayPointReadsItsFields) {
  game::RegisterGameComponents();
  eng::Scene scene;
  std::string error;
  // Stops the test on a failed load and prints the loader's message, because the lookups below use
  // their results directly. For the same reason, an object renamed in kLevel must be renamed here
  // as well.
  ASSERT_TRUE(eng::SceneLoader::LoadText(scene, kLevel, "level.json", error)) << error;

  auto* buy = scene.FindPath("BuySoda")->GetComponent<game::MachineBuy>();
  // Costs and coin counts differ from point to point in the level, such as 1200 and 6 here against
  // 2000 and 4 for HireWorker, so a value read from the wrong component shows up.
  EXPECT_EQ(buy->cost, 1200);
  EXPECT_EQ(buy->numberOfMoneyPrefabs, 6);
  EXPECT_EQ(buy->machine.Get(), scene.FindPath("Grill"));
  // A link tests true once it refers to something. Several fields share Sound, Price or Next, so
  // this shows that they are set, whereas the comparison above also pins down the target.
  EXPECT_TRUE(buy->ActiveNext2 && buy->CashRegisterSound && buy->priceDisplay && buy->moneyManager);

  auto* upgrade = scene.FindPath("UpgradeSoda")->GetComponent<game::UpgradeMachine>();
  EXPECT_EQ(upgrade->cost, 1500);
  // Grill starts inactive in the level, and links to it and to its component must resolve all the
  // same.
  EXPECT_TRUE(upgrade->burgerMaker && upgrade->NextUpdate && upgrade->machine && upgrade->UpgradeCompleteSound);

  auto* hire = scene.FindPath("HireWorker")->GetComponent<game::OpenWorker>();
  EXPECT_EQ(hire->cost, 2000);
  EXPECT_EQ(hire->numberOfMoneyPrefabs, 4);
  EXPECT_TRUE(hire->burgerMaker && hire->NextUpdate && hire->playerTransform);

  auto* grill = scene.FindPath("BuyGrill")->GetComponent<game::BurgerGrillPurchase>();
  EXPECT_EQ(grill->grillPrice, 30000);
  EXPECT_FLOAT_EQ(grill->moveDuration, 1.5f);
  // This point takes its coins from a pool manager, so Pool carries an ObjectPoolManager, while
  // the grill upgrade below is given the coin template directly.
  EXPECT_TRUE(grill->poolManager && grill->burgerGrill && grill->uiImageTransform && grill->purchaseCompleteSound);

  auto* grillUpgrade = scene.FindPath("UpgradeGrill")->GetComponent<game::BurgerGrillUpgrade>();
  EXPECT_EQ(grillUpgrade->upgradeCost, 7000);
  // The value 0.8 has no exact binary form, so the comparison allows the few units of rounding
  // that reading it into a float may bring.
  EXPECT_FLOAT_EQ(grillUpgrade->moveDuration, 0.8f);
  EXPECT_TRUE(grillUpgrade->moneyPrefab && grillUpgrade->scaleEffect && grillUpgrade->nextUpgradeObject &&
              grillUpgrade->burgerMaker && grillUpgrade->upgradeCompleteSound);
}

}  // namespace
