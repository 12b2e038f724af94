#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scenefile/EngineComponents.h"

namespace game {

void RegisterGameComponents() {
  eng::RegisterEngineComponents();
  [[maybe_unused]] auto& r = eng::ComponentRegistry::Instance();
  // player

  // money

  // production

  // persistence

  // customers

  // service

  // purchases

  // ads

  // effects
}

}  // namespace game
