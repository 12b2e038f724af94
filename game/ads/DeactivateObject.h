/*
 * Declares a component that lists its two references and its hide method by name in Fields.
 */
#pragma once
// A panel button's "hide" half: its click deactivates the object.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class DeactivateObject : public eng::Behaviour {
public:
  // Without a button, OnStart attaches nothing, and the hide can still be run through the
  // registered action.
  eng::Ref<eng::Button> yourButton;
  eng::Ref<eng::GameObject> objectToDeactivate;

  static void Fields(eng::FieldList<DeactivateObject>& f) {
    f.add("yourButton", &DeactivateObject::yourButton)
        .add("objectToDeactivate", &DeactivateObject::objectToDeactivate)
        .action("DeactivateTargetObject", &DeactivateObject::DeactivateTargetObject);
  }

  void OnStart() override;
  void DeactivateTargetObject();
};

}  // namespace game
