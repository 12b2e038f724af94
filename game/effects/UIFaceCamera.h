#pragma once
// Keeps a world-space label or panel turned the way the camera looks (its orientation, not
// towards its position), so it reads straight on the screen.
#include "engine/input/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace game {

class UIFaceCamera : public eng::Behaviour {
public:
  eng::Ref<eng::Camera> cameraToLookAt;

  static void Fields(eng::FieldList<UIFaceCamera>& f) { f.add("cameraToLookAt", &UIFaceCamera::cameraToLookAt); }

  void OnFrame() override;

private:
  bool faced_ = false;
  eng::Quat cameraRotation_ = eng::IdentityQuat();
  uint64_t ownVersion_ = 0;
};

}  // namespace game
