/*
 * Reads the joystick each frame and either turns, moves and runs the player or lets it idle. A
 * missing reference ends the step where it is first needed, so without a Rigidbody a pushed player
 * still turns but neither moves nor starts the run animation.
 */
#include "game/player/PlayerMovement.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void PlayerMovement::OnCreate() { _rigidbody = GetComponent<eng::Rigidbody>(); }

void PlayerMovement::Move() {
  if (!_joystick) return ReportMissing("joystick");
  _moveVector.x = _joystick->Horizontal();
  _moveVector.z = _joystick->Vertical();

  if (eng::Length(_moveVector) > kPushThreshold) {
    _wasJoystickHeld = true;
    eng::Log::Info("Holding the joystick");

    const eng::Camera* camera = eng::Camera::Main(GetScene());
    if (!camera) return ReportMissing("main camera");
    const eng::Vec3 turned = eng::EulerDegrees(0.0f, camera->Heading(), 0.0f) * _moveVector;
    const float length = eng::Length(turned);
    // Dividing by the length drops the size of the push: (0.3, 0, 0.4) has length 0.5 and becomes
    // (0.6, 0, 0.8).
    const eng::Vec3 direction = length > kNormaliseFloor ? turned / length : eng::Vec3(0.0f);

    const float dt = DeltaTime();
    const eng::Vec3 step = direction * _moveSpeed * dt;
    const eng::Quat facing = eng::LookRotation(eng::Vec3(step.x, 0.0f, step.z), eng::kUp);
    eng::Transform& t = OwnerTransform();
    t.SetRotation(eng::Slerp(t.Rotation(), facing, _rotateSpeed * dt));

    if (!_rigidbody) return ReportMissing("Rigidbody");
    _rigidbody->MoveTo(_rigidbody->Position() + step);
    if (!_animatorController) return ReportMissing("AnimatorController");
    _animatorController->PlayRun();
  } else {
    // The flag limits the release message to one per push instead of one per idle frame.
    if (_wasJoystickHeld) {
      eng::Log::Info("Released the joystick");
      _wasJoystickHeld = false;
    }
    if (!_animatorController) return ReportMissing("AnimatorController");
    _animatorController->PlayIdle();
  }
}

}  // namespace game
