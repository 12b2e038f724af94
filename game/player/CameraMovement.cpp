#include "game/player/CameraMovement.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

namespace game {

void CameraMovement::OnCreate() {
  _camera = Owner();
  if (!_player) {
    eng::Log::Error("CameraMovement on '{}' has no player to follow", Owner().Path());
    return;
  }
  _offset = _camera->transform.Position() - _player->transform.Position();
}

void CameraMovement::Follow() {
  if (!_player) return;
  eng::Tweens& tweens = GetScene().GetTweens();
  tweens.MoveX(*_camera, _player->transform.Position().x + _offset.x, _speed * DeltaTime());
  tweens.MoveZ(*_camera, _player->transform.Position().z + _offset.z, _speed * DeltaTime());
}

}  // namespace game
