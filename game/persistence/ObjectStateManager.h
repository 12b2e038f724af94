#pragma once
// A registry of scene objects whose active flag the save file keeps (machines, workers and
// pay-in points that purchases switch on or off). Objects are known by name.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/persistence/ObjectState.h"

#include <vector>

namespace game {

class ObjectStateManager : public eng::Behaviour {
public:
  std::vector<eng::Ref<eng::GameObject>> objectsToSave;

  static void Fields(eng::FieldList<ObjectStateManager>& f) {
    f.add("objectsToSave", &ObjectStateManager::objectsToSave);
  }

  // One record per listed object that still exists, in list order: its name and its own
  // active flag (whatever its parents are).
  std::vector<ObjectState> GetObjectStates() const;
  // Applies each record to the first listed object of that name; a name this registry does
  // not hold is warned about and skipped.
  void SetObjectStates(const std::vector<ObjectState>& states);
};

}  // namespace game
