#pragma once
// Test help for money code that saves: a save manager writing into a fresh folder, with
// three idle machines for the records it needs, and a reader for what it wrote.
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

inline game::SaveManager& AddSaveManager(eng::Scene& scene, const TempFolder& folder) {
  auto& saves = scene.CreateObject("SaveManager").AddComponent<game::SaveManager>();
  saves.SetDataFolder(folder.Path());
  eng::Ref<game::BurgerMaker>* machines[] = {&saves.burgerMachine, &saves.sodaMachine, &saves.friesMachine};
  for (auto* machine : machines) {
    auto& object = scene.CreateObject("Machine");
    object.SetActive(false);  // a record is all the save needs of it
    *machine = &object.AddComponent<game::BurgerMaker>();
  }
  return saves;
}

// The saved document, or null when nothing was saved, once the scene's saves are written.
inline nlohmann::json ReadSave(const eng::Scene& scene, const TempFolder& folder) {
  game::SaveManager::WaitUntilWrittenIn(scene);
  std::ifstream in(folder.Path() / "savegame.json");
  if (!in) return nullptr;
  return nlohmann::json::parse(in);
}
