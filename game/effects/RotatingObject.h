#pragma once
// A decorative figure that reacts to a tap on it: it turns about its up axis, hops and
// stretches, all at once. A tap while it moves is ignored; the interaction counts as
// running until all three motions have ended, so a hop never starts from mid-air.
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

class RotatingObject : public eng::Behaviour {
public:
  float rotationSpeed = 123.0f;  // degrees per second
  float jumpHeight = 2.0f;
  float jumpDuration = 0.5f;     // seconds of the hop and of the turn
  float flexScale = 2.0f;        // local y scale at the peak of the stretch
  float flexDuration = 0.5f;     // seconds of the stretch

  static void Fields(eng::FieldList<RotatingObject>& f) {
    f.add("rotationSpeed", &RotatingObject::rotationSpeed)
        .add("jumpHeight", &RotatingObject::jumpHeight)
        .add("jumpDuration", &RotatingObject::jumpDuration)
        .add("flexScale", &RotatingObject::flexScale)
        .add("flexDuration", &RotatingObject::flexDuration);
  }

  void OnFrame() override;

  // The object whose collider is the first the main camera's ray through a screen point hits
  // (null when none is, or there is no main camera): what a tap at that point touches.
  static eng::GameObject* ObjectUnder(eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize);

  bool IsInteracting() const { return isInteracting; }

private:
  eng::Routine Interact();
  eng::Routine Rotate();
  eng::Routine Jump();
  eng::Routine Flex();

  bool isInteracting = false;
};

}  // namespace game
