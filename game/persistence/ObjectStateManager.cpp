/*
 * Turns the active flags of the listed objects into records and sets them again from records,
 * matching by name and passing over references that are empty.
 */
#include "game/persistence/ObjectStateManager.h"

#include "engine/core/Log.h"

namespace game {

std::vector<ObjectState> ObjectStateManager::GetObjectStates() const {
  std::vector<ObjectState> states;
  states.reserve(objectsToSave.size());
  for (const auto& object : objectsToSave)
    if (object) states.push_back(ObjectState{object->Name(), object->IsActive()});
  return states;
}

void ObjectStateManager::SetObjectStates(const std::vector<ObjectState>& states) {
  for (const ObjectState& state : states) {
    eng::GameObject* match = nullptr;
    for (const auto& object : objectsToSave) {
      if (object && object->Name() == state.objectId) {
        match = object.Get();
        break;
      }
    }
    if (match) {
      // Records are applied in order, so when a name comes twice the later record decides the
      // flag.
      match->SetActive(state.isActive);
    } else {
      eng::Log::Warning("Object with ID '{}' not found in ObjectStateManager.", state.objectId);
    }
  }
}

}  // namespace game
