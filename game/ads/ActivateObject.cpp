/*
 * Adds a click listener at start that turns the target object on, holding itself by Ref so a click
 * after its destruction does nothing.
 */
#include "game/ads/ActivateObject.h"

#include "engine/scene/GameObject.h"

namespace game {

void ActivateObject::OnStart() {
  if (!yourButton) return;
  eng::Ref<ActivateObject> self(this);
  yourButton->AddListener([self] {
    if (self) self->DeactivateTargetObject();
  });
}

void ActivateObject::DeactivateTargetObject() {
  if (objectToDeactivate) objectToDeactivate->SetActive(true);
}

}  // namespace game
