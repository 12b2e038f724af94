#pragma once
// Slides the camera over the floor after the player, keeping the horizontal offset it
// has in the scene. Height and rotation stay as placed.
//
// With a frame set (`_frameMinX` < `_frameMaxX`, world X of the restaurant's walls) the
// camera, looking along +Z, keeps its view across inside that range at the player's depth
// in the picture: it stops short of a wall instead of showing what lies past it, and stays
// on the middle when the screen sees more than the whole range. With a frame from
// front to back (`_frameMinZ` < `_frameMaxZ`) it stops where the bottom edge of the screen
// reaches the front of the frame and where the top edge reaches its back, and stays on the
// frame's middle when the screen sees more floor from bottom to top than the frame holds.
// Without a frame it follows the player exactly.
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
  float _frameMinX = 0.0f;
  float _frameMaxX = 0.0f;
  float _frameMinZ = 0.0f;
  float _frameMaxZ = 0.0f;

  static void Fields(eng::FieldList<CameraMovement>& f) {
    f.required("_player", &CameraMovement::_player)
        .add("_speed", &CameraMovement::_speed)
        .add("_frameMinX", &CameraMovement::_frameMinX)
        .add("_frameMaxX", &CameraMovement::_frameMaxX)
        .add("_frameMinZ", &CameraMovement::_frameMinZ)
        .add("_frameMaxZ", &CameraMovement::_frameMaxZ);
  }

  void OnCreate() override;
  void OnFrame() override { Follow(); }

  // One follow step: a tween on X and one on Z toward the player plus the offset.
  void Follow();

private:
  // Where the camera's X and Z go for the player at `at` (X with the camera at `cameraZ`).
  float FramedX(eng::Vec3 at, float cameraZ) const;
  float FramedZ(eng::Vec3 at) const;

  eng::Ref<eng::GameObject> _camera;
  eng::Vec3 _offset{0.0f};
};

}  // namespace game
