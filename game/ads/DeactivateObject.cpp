/*
 * Hooks a button's click, once the component starts, to switching one object inactive; either
 * reference may be left empty.
 */
#include "game/ads/DeactivateObject.h"

#include "engine/scene/GameObject.h"

namespace game {

void DeactivateObject::OnStart() {
  if (!yourButton) return;
  eng::Ref<DeactivateObject> self(this);
  yourButton->AddListener([self] {
    if (self) self->DeactivateTargetObject();
  });
}

void DeactivateObject::DeactivateTargetObject() {
  if (objectToDeactivate) objectToDeactivate->SetActive(false);
}

}  // namespace game
