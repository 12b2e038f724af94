/*
 * Recolours a pad's marks and eases the clearing of its signs while the player's collider overlaps
 * the pad's trigger volume. OnStart finds both colliders and saves the marks' own colours; OnFrame
 * compares the overlap with the previous frame's and calls Show only on a change.
 */
#include "game/effects/PadLight.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace game {

void PadLight::OnStart() {
  volume_.Reset();
  for (eng::Collider* c : Owner().GetComponents<eng::Collider>())
    if (c->isTrigger) {
      volume_ = c;
      break;
    }
  eng::GameObject* player = GetScene().FindFirstWithTag("Player");
  body_ = player ? player->GetComponent<eng::Collider>() : nullptr;
  for (const auto& mark : marks) {
    if (!mark) continue;
    Light light;
    light.image = mark->GetComponent<eng::Image>();
    light.shape = mark->GetComponent<eng::Renderer>();
    if (light.image) light.imageColor = light.image->color;
    if (light.shape) light.shapeColor = light.shape->color;
    lights_.push_back(light);
  }
  for (const auto& sign : signs)
    if (sign) sign->clearOf = player;
}

void PadLight::OnFrame() {
  const bool inside = volume_ && body_ && volume_->IsActiveInScene() && body_->IsActiveInScene() &&
                      GetScene().Physics().IsPaired(*volume_, *body_);
  // A pad switched off under the player (a pay point that has sold) ends his overlap
  // without a leave: switched on again, the first frame puts its colours back.
  if (inside != lit_) Show(inside);
  lit_ = inside;
  // At liftSeconds 0.5, a frame of 0.1 s moves clearing by 0.2, so a full change takes five frames
  // and a reversal carries on from the value reached. Zero or less makes it jump in one frame.
  const float step = liftSeconds > 0.0f ? DeltaTime() / liftSeconds : 1.0f;
  for (const auto& sign : signs)
    if (sign) sign->clearing = std::clamp(sign->clearing + (inside ? step : -step), 0.0f, 1.0f);
}

void PadLight::Show(bool lit) {
  // The colours put back are those saved in OnStart, so a colour given to a mark later is
  // overwritten here.
  for (const Light& light : lights_) {
    if (light.image) light.image->color = lit ? litColor : light.imageColor;
    if (light.shape) light.shape->color = lit ? litColor : light.shapeColor;
  }
}

}  // namespace game
