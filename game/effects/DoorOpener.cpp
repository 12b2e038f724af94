/*
 * An entry by the player or a customer cancels the running routines and starts one swing for each
 * leaf, plus the optional switch-off. An opening swing waits and then starts its own closing
 * swing, so the two leaves run independently after the entry.
 */
#include "game/effects/DoorOpener.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace game {

float DoorOpener::ShortestTurn(float from, float to) {
  const float diff = to - from;
  // From 180 to -270 the difference is -450, which wraps to 270 and then becomes -90: a quarter
  // turn instead of one and a quarter.
  float d = std::clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

void DoorOpener::OnEnterVolume(eng::Collider& other) {
  const eng::GameObject& who = other.Owner();
  if ((!who.CompareTag("Player") && !who.CompareTag("Npc")) || !HasRequiredFields()) return;
  // This also cancels a pending closing swing and a pending reactivation; the routine started
  // below takes over switching the object back on.
  StopAllRoutines();
  StartRoutine(RotateDoor(doorPart1, openRotation1, openSpeed, true));
  StartRoutine(RotateDoor(doorPart2, openRotation2, openSpeed, true));
  if (objectToDeactivate) StartRoutine(DeactivateAndReactivate(objectToDeactivate, kSwitchOffSeconds));
}

eng::Routine DoorOpener::RotateDoor(eng::Ref<eng::GameObject> doorPart, float targetRotation, float speed, bool opening) {
  const float start = eng::ToEulerDegrees(doorPart->transform.LocalRotation()).y;
  const float turn = ShortestTurn(start, targetRotation);
  float t = 0.0f;
  while (t < 1.0f) {
    t += DeltaTime() * speed;
    eng::Transform& leaf = doorPart->transform;
    const eng::Vec3 angles = eng::ToEulerDegrees(leaf.LocalRotation());
    // The clamp makes the last step land exactly on the target, however far t overshoots 1.
    leaf.SetLocalRotation(eng::EulerDegrees(angles.x, start + turn * eng::Clamp01(t), angles.z));
    co_await eng::NextFrame{};
  }
  if (!opening) co_return;
  co_await eng::Seconds{closeDelay};
  StartRoutine(RotateDoor(doorPart, closeRotation, speed, false));
}

eng::Routine DoorOpener::DeactivateAndReactivate(eng::Ref<eng::GameObject> obj, float delay) {
  obj->SetActive(false);
  co_await eng::Seconds{delay};
  if (obj) obj->SetActive(true);
}

}  // namespace game
