#pragma once
// Slides the camera over the floor after the player, keeping the horizontal offset it
// has in the scene. Height and rotation stay as placed.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class CameraMovement : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> _player;
  // Each follow move lasts this many frame times: larger trails further behind.
  float _speed = 0.0f;

  static void Fields(eng::FieldList<CameraMovement>& f) {
    f.required("_player", &CameraMovement::_player).add("_speed", &CameraMovement::_speed);
  }

  void OnCreate() override;
  void OnFrame() override { Follow(); }

  // One follow step: a tween on X and one on Z toward the player plus the offset.
  void Follow();

private:
  eng::Ref<eng::GameObject> _camera;
  eng::Vec3 _offset{0.0f};
};

}  // namespace game
