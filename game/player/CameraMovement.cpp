#include "game/player/CameraMovement.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace game {

void CameraMovement::OnCreate() {
  _camera = Owner();
  if (!_player) {
    eng::Log::Error("CameraMovement on '{}' has no player to follow", Owner().Path());
    return;
  }
  _offset = _camera->transform.Position() - _player->transform.Position();
}

float CameraMovement::FramedX(float x) const {
  if (!(_frameMaxX > _frameMinX)) return x;
  const eng::Camera* camera = _camera->GetComponent<eng::Camera>();
  const eng::Vec2 screen = GetScene().GetInput().screenSize;
  if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return x;
  const float half = camera->HalfWidthInView(screen.x / screen.y);
  const float lo = _frameMinX + half, hi = _frameMaxX - half;
  if (lo >= hi) return 0.5f * (_frameMinX + _frameMaxX);
  return std::clamp(x, lo, hi);
}

void CameraMovement::Follow() {
  if (!_player) return;
  eng::Tweens& tweens = GetScene().GetTweens();
  tweens.MoveX(*_camera, FramedX(_player->transform.Position().x + _offset.x), _speed * DeltaTime());
  tweens.MoveZ(*_camera, _player->transform.Position().z + _offset.z, _speed * DeltaTime());
}

}  // namespace game
