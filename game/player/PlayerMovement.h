#pragma once
// Walks the player over the floor under the on-screen joystick. A push is taken relative
// to the main camera's heading, moves the player at full speed whatever its size, and
// turns the player smoothly toward where it goes; the character runs while pushed and
// idles otherwise.
#include "engine/core/MathUtil.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/player/AnimatorController.h"

namespace game {

class PlayerMovement : public eng::Behaviour {
public:
  // A reading longer than this is a push.
  static constexpr float kPushThreshold = 0.1f;
  // Camera-relative directions no longer than this count as no direction.
  static constexpr float kNormaliseFloor = 0.00001f;

  eng::Ref<eng::Joystick> _joystick;
  eng::Ref<AnimatorController> _animatorController;
  float _moveSpeed = 0.0f;   // world units per second
  float _rotateSpeed = 0.0f; // per-second factor of the turn toward the heading

  static void Fields(eng::FieldList<PlayerMovement>& f) {
    f.required("_joystick", &PlayerMovement::_joystick)
        .required("_animatorController", &PlayerMovement::_animatorController)
        .add("_moveSpeed", &PlayerMovement::_moveSpeed)
        .add("_rotateSpeed", &PlayerMovement::_rotateSpeed);
  }

  void OnCreate() override;
  void OnFrame() override { Move(); }

  // One frame of steering.
  void Move();
  // Whether the reading of the latest Move is a push. Reads nothing else.
  bool IsJoystickHeld() const { return eng::Length(_moveVector) > kPushThreshold; }

private:
  bool _wasJoystickHeld = false;
  eng::Ref<eng::Rigidbody> _rigidbody;
  eng::Vec3 _moveVector{0.0f};
};

}  // namespace game
