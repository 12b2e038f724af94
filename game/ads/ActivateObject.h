#pragma once
// A panel button's "show" half: its click activates the object.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class ActivateObject : public eng::Behaviour {
public:
  eng::Ref<eng::Button> yourButton;
  eng::Ref<eng::GameObject> objectToDeactivate;

  static void Fields(eng::FieldList<ActivateObject>& f) {
    f.add("yourButton", &ActivateObject::yourButton)
        .add("objectToDeactivate", &ActivateObject::objectToDeactivate)
        .action("DeactivateTargetObject", &ActivateObject::DeactivateTargetObject);
  }

  void OnStart() override;
  // Named like its partner's action; here it activates the object.
  void DeactivateTargetObject();
};

}  // namespace game
