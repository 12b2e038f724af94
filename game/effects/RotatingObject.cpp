/*
 * A first touch that begins on this object starts Interact, which runs Rotate, Jump and Flex side
 * by side. They can overlap because each writes a different part of the transform: rotation,
 * position and scale. isInteracting spans all three and keeps a second set from starting, which
 * would take a raised position or a stretched scale as its resting state.
 */
#include "game/effects/RotatingObject.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

eng::GameObject* RotatingObject::ObjectUnder(eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize) {
  const eng::Camera* camera = eng::Camera::Main(scene);
  if (!camera) return nullptr;
  const eng::Ray ray = camera->ScreenPointToRay(point, screenSize);
  eng::RayHit hit;
  if (!scene.Physics().RayCast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), hit)) return nullptr;
  return &hit.collider->Owner();
}

void RotatingObject::OnFrame() {
  eng::Scene& scene = GetScene();
  const eng::Input& input = scene.GetInput();
  if (input.TouchCount() == 0) return;
  const eng::Touch& touch = input.GetTouch(0);
  // A held finger starts nothing more, and further fingers are not looked at.
  if (touch.phase != eng::TouchPhase::Began) return;
  eng::Log::Info("Touch began");

  const eng::GameObject* hit = ObjectUnder(scene, touch.position, input.screenSize);
  if (!hit) return;
  eng::Log::Info("Raycast hit: {}", hit->Name());
  // The nearest collider has to be this object's own, so anything in front of it, or a collider on
  // a child object, takes the tap instead.
  if (hit != &Owner()) return;

  eng::Log::Info("Rotating object touched");
  if (isInteracting) {
    eng::Log::Info("Interaction already in progress");
    return;
  }
  eng::Log::Info("Starting interaction");
  StartRoutine(Interact());
}

eng::Routine RotatingObject::Interact() {
  isInteracting = true;
  // All three are started before the first wait; awaiting each as it starts would play them one
  // after another.
  const eng::RoutineHandle rotate = StartRoutine(Rotate());
  const eng::RoutineHandle jump = StartRoutine(Jump());
  const eng::RoutineHandle flex = StartRoutine(Flex());
  // Held until the last of the three ends, whichever durations the scene sets.
  co_await rotate;
  co_await jump;
  co_await flex;
  isInteracting = false;
}

eng::Routine RotatingObject::Rotate() {
  float time = 0.0f;
  while (time < jumpDuration) {
    const float dt = DeltaTime();
    // The turn is added up and not undone: at 123 degrees per second for 0.5 seconds the figure
    // ends about 61.5 degrees further round after each tap.
    OwnerTransform().Rotate({0.0f, rotationSpeed * dt, 0.0f});
    time += dt;
    co_await eng::NextFrame{};
  }
}

eng::Routine RotatingObject::Jump() {
  const eng::Vec3 startPosition = OwnerTransform().Position();
  float time = 0.0f;
  while (time < jumpDuration) {
    // Half a sine wave: with a height of 2 and a duration of 0.5, the lift is 0 at the start, 2 at
    // 0.25 seconds and near 0 at the end.
    const float lift = jumpHeight * std::sin(glm::pi<float>() * time / jumpDuration);
    OwnerTransform().SetPosition(startPosition + eng::Vec3(0.0f, lift, 0.0f));
    time += DeltaTime();
    co_await eng::NextFrame{};
  }
  // The last frame in the loop falls short of the full duration and leaves a small lift; this
  // removes it, so hops don't add up to a drift.
  OwnerTransform().SetPosition(startPosition);
}

eng::Routine RotatingObject::Flex() {
  const eng::Vec3 originalScale = OwnerTransform().LocalScale();
  // flexScale replaces the y scale and does not multiply it: a figure with y scale 1.5 and
  // flexScale 2 peaks at 2, not 3.
  const eng::Vec3 flexedScale{originalScale.x, flexScale, originalScale.z};
  float time = 0.0f;
  while (time < flexDuration) {
    const float a = std::clamp(std::sin(glm::pi<float>() * time / flexDuration), 0.0f, 1.0f);
    OwnerTransform().SetLocalScale(originalScale + (flexedScale - originalScale) * a);
    time += DeltaTime();
    co_await eng::NextFrame{};
  }
  OwnerTransform().SetLocalScale(originalScale);
}

}  // namespace game
