/*
 * Looks up the Animator on its own object once, at creation, and passes state names to it; without
 * one, requests do nothing.
 */
#include "game/player/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void AnimatorController::OnCreate() {
  _animator = GetComponent<eng::Animator>();
  if (!_animator) eng::Log::Error("AnimatorController on '{}' has no Animator", Owner().Path());
}

void AnimatorController::Play(const std::string& state) {
  if (_animator) _animator->Play(state);
}

}  // namespace game
