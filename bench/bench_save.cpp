// Cost of the game's saving and of one frame of the kitchen.
//
// The wallet saves the whole game on every change (several times a second while the
// player pays), so a save as the frame sees it must stay cheap: the frame makes the
// document and hands it to the save file's writer, whose thread writes it (to a temporary
// file forced to storage, renamed over the old one, its folder forced after it; saves
// handed over during a write, or in the short pause after it, make one write of the
// newest). Only going to the background or quitting makes the frame wait for the storage
// device. Times are wall times: the rename that replaces the old file may wait for the disk. The save scene holds a document the size of the restaurant's:
// three machines and 40 registry entries, among 400 other objects that the wallet lookup
// walks past. Files go to the system's temporary folder (TMPDIR picks another).
//
// The frame scene runs a machine manned by a worker, a feeder with the player in its zone,
// the serving counter, and a money pile that is filled from the counter and collected by
// the player every ten seconds.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPool.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "tests/game/production/MachineRig.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path BenchFolder() {
  return std::filesystem::temp_directory_path() / ("restaurant-bench-save-" + std::to_string(::getpid()));
}

struct SaveScene {
  explicit SaveScene(const std::filesystem::path& folder) {
    for (int i = 0; i < 400; ++i) scene.CreateObject("Prop " + std::to_string(i));
    eng::GameObject& hud = scene.CreateObject("Money");
    wallet = &hud.AddComponent<game::MoneyManager>();
    wallet->moneyText = &hud.AddComponent<eng::Text>();
    wallet->playerMoney = 123'456;
    saves = &scene.CreateObject("Saves").AddComponent<game::SaveManager>();
    saves->SetDataFolder(folder);
    eng::Ref<game::BurgerMaker>* machines[] = {&saves->burgerMachine, &saves->sodaMachine, &saves->friesMachine};
    const char* names[] = {"Grill", "Soda machine", "Fries machine"};
    for (int i = 0; i < 3; ++i) {
      eng::GameObject& o = scene.CreateObject(names[i]);
      o.SetActive(false);  // not bought yet: saved all the same
      *machines[i] = &o.AddComponent<game::BurgerMaker>();
    }
    for (const char* registryName : {"Kitchen unlocks", "Hall unlocks"}) {
      auto& registry = scene.CreateObject(registryName).AddComponent<game::ObjectStateManager>();
      for (int i = 0; i < 20; ++i)
        registry.objectsToSave.emplace_back(&scene.CreateObject(std::string(registryName) + " pay point " + std::to_string(i)));
      saves->objectStateManagers.emplace_back(&registry);
    }
    scene.Step(1.0f / 60.0f);  // load, then the wallet's first save
  }
  eng::Scene scene;
  game::MoneyManager* wallet;
  game::SaveManager* saves;
};

void Save(benchmark::State& state, bool flushToStorage) {
  const std::filesystem::path folder = BenchFolder();
  std::filesystem::create_directories(folder);
  {
    SaveScene s(folder);
    for (auto _ : state) {
      if (flushToStorage) {
        s.saves->SaveGameAndFlush();
      } else {
        s.saves->SaveGame();
      }
    }
    s.saves->WaitUntilWritten();
    state.SetLabel(std::to_string(std::filesystem::file_size(s.saves->GetSavePath())) + " bytes");
  }
  std::filesystem::remove_all(folder);
}

void BM_SaveGame(benchmark::State& state) { Save(state, false); }
void BM_SaveGameAndFlush(benchmark::State& state) { Save(state, true); }

// The writer's own time per save: each save handed over and waited for until it is in the
// file (on storage: every write is flushed), one write each. The frame pays none of it.
void BM_WriterTimePerSave(benchmark::State& state) {
  const std::filesystem::path folder = BenchFolder();
  std::filesystem::create_directories(folder);
  {
    SaveScene s(folder);
    for (auto _ : state) {
      s.wallet->playerMoney += 1;
      s.saves->SaveGame();
      s.saves->WaitUntilWritten();
    }
  }
  std::filesystem::remove_all(folder);
}

// What a pay-in point costs per frame while the player pays: one wallet change.
void BM_WalletChange(benchmark::State& state) {
  const std::filesystem::path folder = BenchFolder();
  std::filesystem::create_directories(folder);
  {
    SaveScene s(folder);
    for (auto _ : state) s.wallet->DeductPartialAmount(1);
    s.saves->WaitUntilWritten();
  }
  std::filesystem::remove_all(folder);
}

struct KitchenScene {
  KitchenScene() {
    eng::GameObject& coin = scene.CreateObject("Coin", &scene.Templates());
    eng::GameObject& poolObject = scene.CreateObject("Money pool");
    poolObject.AddComponent<game::MoneyPool>().moneyPrefab = &coin;

    eng::GameObject& hud = scene.CreateObject("Money");
    wallet = &hud.AddComponent<game::MoneyManager>();
    wallet->moneyText = &hud.AddComponent<eng::Text>();

    grill.machine->spawnInterval = 1;
    grill.machine->maxBurgers = 5;

    counterObject.transform.SetPosition({10.0f, 1.0f, 0.0f});
    counter = &counterObject.AddComponent<game::TableInventory>();
    counter->itemPrefab = &scene.CreateObject("Served burger", &scene.Templates());

    feederObject.transform.SetPosition({0.0f, 0.0f, 10.0f});
    auto& feederZone = feederObject.AddComponent<eng::Collider>();
    feederZone.isTrigger = true;
    feederZone.size = {2.0f, 4.0f, 2.0f};
    auto& feeder = feederObject.AddComponent<game::BurgerFlyScript>();
    feeder.burgerMaker = grill.machine;
    feeder.tableTransform = &counterObject;
    feeder.burgerPrefab = grill.item;

    pileObject.transform.SetPosition({10.0f, 0.0f, 10.0f});
    auto& pileZone = pileObject.AddComponent<eng::Collider>();
    pileZone.isTrigger = true;
    pileZone.size = {2.0f, 4.0f, 2.0f};
    pile = &pileObject.AddComponent<game::MoneyDrop>();
    pile->moneyManager = wallet;

    worker.StandAt(*grill.object);
    player.StandAt(feederObject);
    pile->targetObject = scene.FindPath("Player");
  }

  // Ten-second rounds: the player feeds the counter for eight seconds, then the counter's
  // items are sold into the pile and the player collects it.
  void Frame() {
    const int inRound = frame++ % 600;
    if (inRound == 480) {
      int sold = 0;
      while (eng::Ref<eng::GameObject> item = counter->TakeItem()) {
        scene.Destroy(*item);
        ++sold;
      }
      pile->AddMoney(sold * 10);
      player.StandAt(pileObject);
    } else if (inRound == 0) {
      player.StandAt(feederObject);
    }
    scene.Step(1.0f / 60.0f);
  }

  eng::Scene scene;
  MachineRig grill{scene, "Grill", {0.0f, 0.0f, 0.0f}};
  eng::GameObject& counterObject = scene.CreateObject("tableburger");
  eng::GameObject& feederObject = scene.CreateObject("Feeder");
  eng::GameObject& pileObject = scene.CreateObject("Money drop");
  Walker worker{scene, "Worker"};
  Walker player{scene, "Player"};
  game::MoneyManager* wallet;
  game::TableInventory* counter;
  game::MoneyDrop* pile;
  int frame = 0;
};

void BM_KitchenFrame(benchmark::State& state) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);  // the feeder's information lines would time the terminal
  auto kitchen = std::make_unique<KitchenScene>();
  for (int i = 0; i < 600; ++i) kitchen->Frame();  // past the machine's appearance, into the rounds
  for (auto _ : state) kitchen->Frame();
  state.counters["coins"] = kitchen->wallet->playerMoney;
  eng::Log::SetMinimumLevel(eng::LogLevel::Info);
}

}  // namespace

BENCHMARK(BM_SaveGame)->UseRealTime();
BENCHMARK(BM_SaveGameAndFlush)->UseRealTime();
BENCHMARK(BM_WriterTimePerSave)->UseRealTime();
BENCHMARK(BM_WalletChange)->UseRealTime();
BENCHMARK(BM_KitchenFrame);
