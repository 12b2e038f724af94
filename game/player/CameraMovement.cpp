/*
 * Records the camera's offset from the player at creation, then each frame aims one tween per axis
 * at the player plus that offset, held inside the frame where one is set. Z is settled first,
 * because the X limits depend on how far from the player the camera will be. Without a player no
 * offset is taken and no tween starts.
 */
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

float CameraMovement::FramedX(eng::Vec3 at, float cameraZ) const {
  const float x = at.x + _offset.x;
  // Written as a negation so that a NaN bound also counts as no frame.
  if (!(_frameMaxX > _frameMinX)) return x;
  const eng::Camera* camera = _camera->GetComponent<eng::Camera>();
  const eng::Vec2 screen = GetScene().GetInput().screenSize;
  if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return x;
  // Half the view across at the player's depth, with the camera where it is going.
  const float aspect = screen.x / screen.y;
  const eng::Transform& t = _camera->transform;
  const eng::Vec3 eye = camera->Eye(aspect) + eng::Vec3(0.0f, 0.0f, cameraZ - t.Position().z);
  const float depth = std::max(0.0f, glm::dot(at - eye, t.Forward()));
  const float half = depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f) * aspect;
  const float lo = _frameMinX + half, hi = _frameMaxX - half;
  // With a frame of -10 to 10 and a half view of 4, X stays within -6 to 6; a half view of 12
  // gives 2 and -2, which clamp cannot take, so the middle, 0, is used.
  if (lo >= hi) return 0.5f * (_frameMinX + _frameMaxX);
  return std::clamp(x, lo, hi);
}

float CameraMovement::FramedZ(eng::Vec3 at) const {
  const float z = at.z + _offset.z;
  if (!(_frameMaxZ > _frameMinZ)) return z;
  const eng::Camera* camera = _camera->GetComponent<eng::Camera>();
  const eng::Vec2 screen = GetScene().GetInput().screenSize;
  if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return z;
  // How far ahead of the camera the middle of the screen's top and bottom edges meet the
  // player's floor.
  auto reach = [&](float screenY, float& ahead) {
    const eng::Ray ray = camera->ScreenPointToRay({0.5f * screen.x, screenY}, screen);
    if (ray.direction.y > -1e-4f) return false;  // above the horizon: it never meets the floor
    ahead = ray.origin.z + ray.direction.z * (at.y - ray.origin.y) / ray.direction.y - _camera->transform.Position().z;
    return true;
  };
  float nearAhead = 0.0f, farAhead = 0.0f;
  const float middle = 0.5f * (_frameMinZ + _frameMaxZ) + _offset.z;
  if (!reach(screen.y, nearAhead) || !reach(0.0f, farAhead)) return middle;
  // With a frame of 0 to 30, a bottom edge 2 ahead and a top edge 12 ahead, the camera's Z stays
  // within -2 to 18.
  const float lo = _frameMinZ - nearAhead, hi = _frameMaxZ - farAhead;
  if (lo >= hi) return middle;
  return std::clamp(z, lo, hi);
}

void CameraMovement::Follow() {
  if (!_player) return;
  eng::Tweens& tweens = GetScene().GetTweens();
  const eng::Vec3 at = _player->transform.Position();
  const float z = FramedZ(at);
  tweens.MoveX(*_camera, FramedX(at, z), _speed * DeltaTime());
  tweens.MoveZ(*_camera, z, _speed * DeltaTime());
}

}  // namespace game
