#include "game/player/CameraMovement.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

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

float CameraMovement::FramedZ(eng::Vec3 at) const {
  const float z = at.z + _offset.z;
  if (!(_frameMaxZ > _frameMinZ)) return z;
  const eng::Camera* camera = _camera->GetComponent<eng::Camera>();
  const eng::Vec2 screen = GetScene().GetInput().screenSize;
  if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return z;
  // Where the middle of the screen's top and bottom edges meet the player's floor.
  auto reach = [&](float screenY, float& floorZ) {
    const eng::Ray ray = camera->ScreenPointToRay({0.5f * screen.x, screenY}, screen);
    if (ray.direction.y > -1e-4f) return false;  // above the horizon: it never meets the floor
    floorZ = ray.origin.z + ray.direction.z * (at.y - ray.origin.y) / ray.direction.y;
    return true;
  };
  float nearZ = 0.0f, farZ = 0.0f;
  if (reach(screen.y, nearZ) && reach(0.0f, farZ) && std::abs(farZ - nearZ) < _frameMaxZ - _frameMinZ) return z;
  return 0.5f * (_frameMinZ + _frameMaxZ) + _offset.z;
}

void CameraMovement::Follow() {
  if (!_player) return;
  eng::Tweens& tweens = GetScene().GetTweens();
  tweens.MoveX(*_camera, FramedX(_player->transform.Position().x + _offset.x), _speed * DeltaTime());
  tweens.MoveZ(*_camera, FramedZ(_player->transform.Position()), _speed * DeltaTime());
}

}  // namespace game
