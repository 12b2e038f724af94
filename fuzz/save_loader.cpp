// Any bytes as "savegame.json" of a small restaurant (tests/robustness/data/saved_parts.json),
// loaded by the real save manager at the first frame. After it, whatever the input:
//   - the game saved a file it can read back, holding exactly what the scene now has;
//   - a refused file is kept, byte for byte, as "savegame.json.bad", one error says so,
//     and the scene kept its own values.
#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/MachineBuy.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace {

struct Setup {
  Setup() : folder(fuzz::ScratchFolder("save_loader")) {
    game::RegisterGameComponents();
    level = nlohmann::json::parse(fuzz::ReadSourceFile("tests/robustness/data/saved_parts.json"));
  }
  fuzz::QuietLog log;
  std::filesystem::path folder;
  nlohmann::json level;
};

constexpr int kSceneWallet = 250;
constexpr int kSceneCapacity = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = setup.folder / "savegame.json";
  const std::filesystem::path kept = setup.folder / "savegame.json.bad";
  fuzz::WriteFile(file, input);
  std::filesystem::remove(kept);
  setup.log.Clear();

  eng::Scene scene;
  std::string error;
  fuzz::Require(eng::SceneLoader::LoadJson(scene, setup.level, "saved_parts.json", error), "the test level loads");
  auto& saves = *scene.FindPath("Saves")->GetComponent<game::SaveManager>();
  saves.SetDataFolder(setup.folder);
  scene.Step(1.0f / 60.0f);  // the load, then the wallet's refresh, which saves
  saves.WaitUntilWritten();  // the save is written off the frame

  const int wallet = scene.FindPath("Wallet")->GetComponent<game::MoneyManager>()->playerMoney;
  const char* machines[] = {"Grill", "Soda", "Fries"};
  int capacity[3];
  for (int i = 0; i < 3; ++i) capacity[i] = scene.FindPath(machines[i])->GetComponent<game::BurgerMaker>()->maxBurgers;

  const nlohmann::json saved = nlohmann::json::parse(fuzz::ReadFile(file), nullptr, false);
  fuzz::Require(saved.is_object(), "the file saved after the load is a JSON object");
  fuzz::Require(saved.value("playerMoney", nlohmann::json()) == wallet, "the saved wallet is the scene's wallet");
  fuzz::Require(saved.contains("machines") && saved["machines"].is_array() && saved["machines"].size() == 3,
                "three machines are saved");
  for (int i = 0; i < 3; ++i)
    fuzz::Require(saved["machines"][i].value("maxSpawn", -1) == capacity[i], "the saved capacity is the machine's");
  // The money held: the pile is always saved, the fries point while it is on and paid into.
  const auto& pile = *scene.FindPath("SellMoney")->GetComponent<game::MoneyDrop>();
  const auto& point = *scene.FindPath("BuyFries")->GetComponent<game::MachineBuy>();
  const nlohmann::json piles = saved.value("moneyPiles", nlohmann::json::array());
  fuzz::Require(piles == nlohmann::json::parse(R"([{"objectId": "SellMoney", "currentMoneyAmount": )" +
                                               std::to_string(pile.currentMoneyAmount) + "}]"),
                "the saved pile holds the pile's coins");
  const bool paidInto = point.Owner().IsActiveInScene() && point.RemainingCost() != point.cost;
  const nlohmann::json points = saved.value("payPoints", nlohmann::json::array());
  fuzz::Require(points == (paidInto ? nlohmann::json::parse(R"([{"objectId": "BuyFries", "remainingCost": )" +
                                                            std::to_string(point.RemainingCost()) + "}]")
                                    : nlohmann::json::array()),
                "the saved pay point holds what is left to pay");

  if (std::filesystem::exists(kept)) {
    fuzz::Require(fuzz::ReadFile(kept) == input, "the kept copy is the refused file");
    fuzz::Require(setup.log.Errors() == 1, "one error names the refused file");
    fuzz::Require(wallet == kSceneWallet, "a refused file leaves the scene's wallet");
    for (int c : capacity) fuzz::Require(c == kSceneCapacity, "a refused file leaves the scene's capacities");
    fuzz::Require(pile.currentMoneyAmount == 0 && point.RemainingCost() == point.cost,
                  "a refused file leaves the money held as the scene has it");
  } else {
    fuzz::Require(setup.log.Errors() == 0, "a loaded file gives no error");
  }
  return 0;
}
