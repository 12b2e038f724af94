#include "game/player/CameraMovement.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Of a showcase's length: the glide there, then the rest on the thing bought (while it
// pops), then the glide back over what is left.
constexpr float kGlideShare = 0.3f;
constexpr float kRestShare = 0.4f;
// Of the screen's width: how far the player stays from either side while the frame holds
// the camera back.
constexpr float kPlayerClearOfSides = 0.16f;
// How much bigger a popping thing is drawn at the top of its swell.
constexpr float kPopSwell = 0.2f;

float Smooth(float u) {
  u = eng::Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}

}  // namespace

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
  const float framed = lo >= hi ? 0.5f * (_frameMinX + _frameMaxX) : std::clamp(x, lo, hi);
  // Held back by the frame, never so far that the player comes near a side of the screen.
  const float reach = (1.0f - 2.0f * kPlayerClearOfSides) * half;
  return std::clamp(framed, std::min(x, at.x - reach), std::max(x, at.x + reach));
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

void CameraMovement::ShowPurchaseIn(eng::Scene& scene, eng::GameObject& bought, bool pops) {
  if (CameraMovement* follow = scene.FindFirst<CameraMovement>()) follow->ShowPurchase(bought, pops);
}

void CameraMovement::ShowPurchase(eng::GameObject& bought, bool pops) {
  if (!(_showSeconds > 0.0f)) return;
  _shown = bought;
  _popping = pops;
  _showElapsed = 0.0f;
}

float CameraMovement::PopScale() const {
  if (!Popping()) return 1.0f;
  const float u = (_showElapsed / _showSeconds - kGlideShare) / kRestShare;
  if (u <= 0.0f || u >= 1.0f) return 1.0f;
  return 1.0f + kPopSwell * std::sin(u * glm::pi<float>());
}

void CameraMovement::Show() {
  if (!_camera) return;
  eng::Camera* camera = _camera->GetComponent<eng::Camera>();
  if (!camera) return;
  const eng::Input& input = GetScene().GetInput();
  bool touched = false;
  for (int i = 0; i < input.TouchCount(); ++i) touched = touched || input.GetTouch(i).phase == eng::TouchPhase::Began;
  const PlayerMovement* steering = _player ? _player->GetComponent<PlayerMovement>() : nullptr;
  if (steering && steering->IsJoystickHeld()) touched = true;
  if (_shown && !touched && _showElapsed < _showSeconds && _showSeconds > 0.0f) {
    const float share = _showElapsed / _showSeconds;
    const float away = share < kGlideShare ? Smooth(share / kGlideShare)
                       : share < kGlideShare + kRestShare
                           ? 1.0f
                           : 1.0f - Smooth((share - kGlideShare - kRestShare) / (1.0f - kGlideShare - kRestShare));
    // Where following would put the camera for a player standing at the thing.
    const eng::Vec3 at = _shown->transform.Position();
    const float z = FramedZ(at);
    const eng::Vec3 here = _camera->transform.Position();
    camera->shownShift = away * eng::Vec3(FramedX(at, z) - here.x, 0.0f, z - here.z);
    _showElapsed += DeltaTime();
    return;
  }
  _shown.Reset();
  _popping = false;
  camera->shownShift = eng::Vec3(0.0f);
}

}  // namespace game
