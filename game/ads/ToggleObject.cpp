/*
 * Hooks a button's click at start to flipping an object's active state.
 */
#include "game/ads/ToggleObject.h"

#include "engine/scene/GameObject.h"

namespace game {

void ToggleObject::OnStart() {
  if (!yourButton) return;
  eng::Ref<ToggleObject> self(this);
  yourButton->AddListener([self] {
    if (self) self->ToggleTargetObject();
  });
}

void ToggleObject::ToggleTargetObject() {
  // Reads the object's current state, so changes made elsewhere are followed.
  if (objectToToggle) objectToToggle->SetActive(!objectToToggle->IsActive());
}

}  // namespace game
