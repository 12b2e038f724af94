#pragma once
// The restaurant's automatic double door. The player or a customer walking into its volume
// swings both leaves open, holds them open `closeDelay` seconds and swings them shut; each
// entry also switches an optional object off for five seconds. A new entry at any point
// starts the opening again from where the leaves are. Leaving the volume does nothing.
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace game {

class DoorOpener : public eng::Behaviour {
public:
  static constexpr float kSwitchOffSeconds = 5.0f;

  eng::Ref<eng::GameObject> doorPart1;
  eng::Ref<eng::GameObject> doorPart2;
  float openRotation1 = -90.0f;   // local yaw of leaf 1 when open, degrees
  float openRotation2 = -270.0f;  // local yaw of leaf 2 when open
  float closeRotation = -180.0f;  // local yaw of both leaves when closed
  float openSpeed = 2.0f;         // a swing takes 1 / openSpeed seconds
  float closeDelay = 3.0f;        // seconds open after the opening swing
  eng::Ref<eng::GameObject> objectToDeactivate;

  static void Fields(eng::FieldList<DoorOpener>& f) {
    f.required("doorPart1", &DoorOpener::doorPart1)
        .required("doorPart2", &DoorOpener::doorPart2)
        .add("openRotation1", &DoorOpener::openRotation1)
        .add("openRotation2", &DoorOpener::openRotation2)
        .add("closeRotation", &DoorOpener::closeRotation)
        .add("openSpeed", &DoorOpener::openSpeed)
        .add("closeDelay", &DoorOpener::closeDelay)
        .add("objectToDeactivate", &DoorOpener::objectToDeactivate);
  }

  void OnEnterVolume(eng::Collider& other) override;

  // The shortest signed turn from `from` to `to`, in degrees, within (-180, 180].
  static float ShortestTurn(float from, float to);

private:
  // Turns a leaf to `targetRotation`; an opening swing then waits and swings it shut.
  eng::Routine RotateDoor(eng::Ref<eng::GameObject> doorPart, float targetRotation, float speed, bool opening);
  eng::Routine DeactivateAndReactivate(eng::Ref<eng::GameObject> obj, float delay);
};

}  // namespace game
