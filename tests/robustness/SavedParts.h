#pragma once
// The saved parts of a restaurant, loaded from data/saved_parts.json: a wallet of 250 coins,
// a grill and two machines not yet bought (capacity 2 each), their pay points (the fries
// point asks 500 coins), one registry, an empty money pile and the save manager, saving
// into a test folder. The first frame loads the save file and
// the wallet's first refresh saves at once, as in the game.
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/MachineBuy.h"
#include "HostileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// What the save file decides: the wallet, the capacities, which objects are on, what is
// still to pay at the fries point and the coins on the pile.
struct SavedState {
  int wallet = 0;
  int grill = 0, soda = 0, fries = 0;
  bool sodaActive = false, friesActive = false, buySodaActive = false, buyFriesActive = false;
  int buyFriesLeft = 500, pileCoins = 0;

  bool operator==(const SavedState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SavedState& s) {
  return out << "{wallet " << s.wallet << ", capacities " << s.grill << "/" << s.soda << "/" << s.fries
             << ", Soda " << s.sodaActive << ", Fries " << s.friesActive << ", BuySoda " << s.buySodaActive
             << ", BuyFries " << s.buyFriesActive << " asking " << s.buyFriesLeft << ", pile " << s.pileCoins << "}";
}

// The scene's own values: what a new game starts with.
inline const SavedState kSceneValues{250, 2, 2, 2, false, false, true, true, 500, 0};

class SavedParts {
public:
  explicit SavedParts(const std::filesystem::path& folder) {
    game::RegisterGameComponents();
    static const std::string text = hostile::ReadSourceFile("tests/robustness/data/saved_parts.json");
    std::string error;
    loaded_ = eng::SceneLoader::LoadText(scene, text, "saved_parts.json", error);
    EXPECT_TRUE(loaded_) << error;
    if (loaded_) Saves().SetDataFolder(folder);
  }

  bool Loaded() const { return loaded_; }
  // The first frame: the load, then the wallet's refresh (which saves).
  void Start() { scene.Step(1.0f / 60.0f); }

  game::SaveManager& Saves() { return *scene.FindPath("Saves")->GetComponent<game::SaveManager>(); }
  game::MoneyManager& Wallet() { return *scene.FindPath("Wallet")->GetComponent<game::MoneyManager>(); }
  game::BurgerMaker& Machine(const char* name) { return *scene.FindPath(name)->GetComponent<game::BurgerMaker>(); }
  bool Active(const char* name) { return scene.FindPath(name)->IsActive(); }
  game::MachineBuy& FriesPoint() { return *scene.FindPath("BuyFries")->GetComponent<game::MachineBuy>(); }
  game::MoneyDrop& Pile() { return *scene.FindPath("SellMoney")->GetComponent<game::MoneyDrop>(); }

  SavedState State() {
    return {Wallet().playerMoney,         Machine("Grill").maxBurgers, Machine("Soda").maxBurgers,
            Machine("Fries").maxBurgers,  Active("Soda"),              Active("Fries"),
            Active("BuySoda"),            Active("BuyFries"),          FriesPoint().RemainingCost(),
            Pile().currentMoneyAmount};
  }

  // Puts the scene in `state` (after Start) and saves it.
  void SaveState(const SavedState& s) {
    Wallet().playerMoney = s.wallet;
    Machine("Grill").maxBurgers = s.grill;
    Machine("Soda").maxBurgers = s.soda;
    Machine("Fries").maxBurgers = s.fries;
    scene.FindPath("Soda")->SetActive(s.sodaActive);
    scene.FindPath("Fries")->SetActive(s.friesActive);
    scene.FindPath("BuySoda")->SetActive(s.buySodaActive);
    scene.FindPath("BuyFries")->SetActive(s.buyFriesActive);
    FriesPoint().RestoreRemainingCost(s.buyFriesLeft);
    Pile().RestoreAmount(s.pileCoins);
    Saves().SaveGame();
  }

  eng::Scene scene;

private:
  bool loaded_ = false;
};
