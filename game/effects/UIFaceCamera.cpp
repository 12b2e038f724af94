#include "game/effects/UIFaceCamera.h"

#include "engine/scene/GameObject.h"

namespace game {

void UIFaceCamera::OnFrame() {
  if (!cameraToLookAt) return;
  const eng::Transform& camera = cameraToLookAt->OwnerTransform();
  eng::Transform& own = OwnerTransform();
  // Nothing to turn while the camera keeps its rotation and this sign (and what it hangs
  // on) stays put: the camera only slides along the floor.
  const eng::Quat cameraRotation = camera.Rotation();
  if (faced_ && cameraRotation == cameraRotation_ && own.WorldVersion() == ownVersion_) return;
  own.SetRotation(eng::LookRotation(camera.Forward(), camera.Up()));
  faced_ = true;
  cameraRotation_ = cameraRotation;
  ownVersion_ = own.WorldVersion();
}

}  // namespace game
