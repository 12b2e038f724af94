#pragma once
// A small restaurant floor for the pay point tests: a wallet, a coin pool, a player that
// steers with a joystick, and helpers to build pay points and machines on it.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPool.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveManager.h"
#include "game/player/AnimatorController.h"
#include "game/player/PlayerMovement.h"
#include "game/production/BurgerMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace purchases_test {

class PurchaseScene {
public:
  static constexpr int kPoolSize = 30;
  static constexpr eng::Vec3 kInside{0.0f, 0.0f, 0.0f};
  static constexpr eng::Vec3 kOutside{20.0f, 0.0f, 0.0f};

  explicit PurchaseScene(int money) {
    game::RegisterGameComponents();
    auto& camera = scene.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<eng::Camera>();

    auto& coin = scene.CreateObject("Coin", &scene.Templates());
    auto& pool = scene.CreateObject("MoneyPool").AddComponent<game::MoneyPool>();
    pool.moneyPrefab = coin;
    pool.initialPoolSize = kPoolSize;

    auto& hud = scene.CreateObject("Wallet");
    wallet = &hud.AddComponent<game::MoneyManager>();
    wallet->playerMoney = money;
    wallet->moneyText = hud.AddComponent<eng::Text>();

    auto& stick = scene.CreateObject("Joystick");
    joystick = &stick.AddComponent<eng::Joystick>();

    player = &scene.CreateObject("Player");
    player->SetTag("Player");
    body = &player->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    auto& shape = player->AddComponent<eng::Collider>();
    shape.shape = "capsule";
    shape.radius = 0.4f;
    shape.height = 1.8f;
    player->AddComponent<eng::Animator>();
    auto& animation = player->AddComponent<game::AnimatorController>();
    auto& movement = player->AddComponent<game::PlayerMovement>();
    movement._joystick = *joystick;
    movement._animatorController = animation;
    movement._moveSpeed = 0.0f;  // the stick steers, but the player stays where the test puts it
    movement._rotateSpeed = 10.0f;
  }

  // Steps `frames` frames of `dt` seconds.
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scene.Step(dt);
  }
  void Steer(bool held) { joystick->SetAxes(held ? 1.0f : 0.0f, 0.0f); }
  void PlacePlayer(eng::Vec3 where) { body->MoveTo(where); }

  // A trigger volume of 4 units around the origin.
  eng::GameObject& PointObject(const std::string& name) {
    auto& point = scene.CreateObject(name);
    auto& volume = point.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {4.0f, 4.0f, 4.0f};
    return point;
  }

  eng::AudioSource& Sound(const std::string& name) {
    return scene.CreateObject(name).AddComponent<eng::AudioSource>();
  }

  // A production machine with everything it needs to run, switched on or off.
  game::BurgerMaker& Machine(const std::string& name, bool active = true) {
    auto& item = scene.CreateObject(name + "Item", &scene.Templates());
    auto& object = scene.CreateObject(name);
    object.transform.SetPosition({50.0f, 0.0f, 0.0f});  // far from the pay points
    auto& anchor = scene.CreateObject("Stack", &object);
    auto& bar = scene.CreateObject("ProgressBar", &object);
    auto& machine = object.AddComponent<game::BurgerMaker>();
    machine.burgerPrefab = item;
    machine.tableInventory = anchor;
    machine.progressBarParent = bar;
    machine.progressBar = bar.AddComponent<eng::Image>();
    machine.imageComponent = object.AddComponent<eng::Image>();
    object.SetActive(active);
    return machine;
  }

  // Coins of the shared pool that are out right now.
  int CoinsOut() const { return kPoolSize - static_cast<int>(game::MoneyPool::Instance->IdleCount()); }

  eng::Scene scene;
  game::MoneyManager* wallet = nullptr;
  eng::Joystick* joystick = nullptr;
  eng::GameObject* player = nullptr;
  eng::Rigidbody* body = nullptr;
};

// A save manager writing into a fresh folder of its own, with the three machines it names
// and one registry of saved objects.
class SaveSetup {
public:
  SaveSetup(PurchaseScene& s, game::BurgerMaker& burgerMachine) {
    folder = std::filesystem::temp_directory_path() /
             ("purchases_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto& object = s.scene.CreateObject("SaveManager");
    registry = &object.AddComponent<game::ObjectStateManager>();
    manager = &object.AddComponent<game::SaveManager>();
    manager->SetDataFolder(folder);
    manager->burgerMachine = burgerMachine;
    manager->sodaMachine = s.Machine("Soda");
    manager->friesMachine = s.Machine("Fries");
    manager->objectStateManagers.push_back(*registry);
  }
  // The saves still being written go into the folder before it goes.
  ~SaveSetup() {
    manager->WaitUntilWritten();
    std::filesystem::remove_all(folder);
  }

  void Track(eng::GameObject& object) { registry->objectsToSave.push_back(object); }

  // What the save file holds once the saves handed over are written.
  std::string Text() const {
    manager->WaitUntilWritten();
    std::ifstream in(folder / "savegame.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  nlohmann::json File() const { return nlohmann::json::parse(Text()); }
  // Starts this game from `text` as its save file (before the first frame).
  void Put(const std::string& text) const { std::ofstream(folder / "savegame.json") << text; }
  // The saved active flag of a tracked object.
  bool SavedActive(const std::string& name) const {
    const nlohmann::json file = File();
    for (const auto& record : file["objects"])
      if (record["objectId"] == name) return record["isActive"].get<bool>();
    ADD_FAILURE() << name << " is not in the save file";
    return false;
  }
  int SavedCapacity(const std::string& machineId) const {
    const nlohmann::json file = File();
    for (const auto& record : file["machines"])
      if (record["machineId"] == machineId) return record["maxSpawn"].get<int>();
    ADD_FAILURE() << machineId << " is not in the save file";
    return -1;
  }

  std::filesystem::path folder;
  game::ObjectStateManager* registry = nullptr;
  game::SaveManager* manager = nullptr;
};

}  // namespace purchases_test
