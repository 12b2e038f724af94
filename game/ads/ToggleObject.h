#pragma once
// A panel button that works both ways (the settings gear): its click shows the object
// when it is hidden and hides it when it is shown.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class ToggleObject : public eng::Behaviour {
public:
  eng::Ref<eng::Button> yourButton;
  eng::Ref<eng::GameObject> objectToToggle;

  static void Fields(eng::FieldList<ToggleObject>& f) {
    f.add("yourButton", &ToggleObject::yourButton)
        .add("objectToToggle", &ToggleObject::objectToToggle)
        .action("ToggleTargetObject", &ToggleObject::ToggleTargetObject);
  }

  void OnStart() override;
  void ToggleTargetObject();
};

}  // namespace game
