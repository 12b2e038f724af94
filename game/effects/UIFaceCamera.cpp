#include "game/effects/UIFaceCamera.h"

#include "engine/scene/GameObject.h"

namespace game {

void UIFaceCamera::OnFrame() {
  if (!cameraToLookAt) return;
  const eng::Transform& camera = cameraToLookAt->OwnerTransform();
  OwnerTransform().SetRotation(eng::LookRotation(camera.Forward(), camera.Up()));
}

}  // namespace game
