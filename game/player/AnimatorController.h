#pragma once
// Switches the character model's animation state machine straight to one named state.
// Asking for the state that already plays leaves it playing from where it is.
#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace game {

class AnimatorController : public eng::Behaviour {
public:
  static void Fields(eng::FieldList<AnimatorController>& f) {
    f.action("PlayIdle", &AnimatorController::PlayIdle)
        .action("PlayWalk", &AnimatorController::PlayWalk)
        .action("IdleCarry", &AnimatorController::IdleCarry)
        .action("PlayRun", &AnimatorController::PlayRun)
        .action("RunCarry", &AnimatorController::RunCarry)
        .action("SitEat", &AnimatorController::SitEat);
  }

  void OnCreate() override;

  void PlayIdle() { Play("Idle"); }
  void PlayWalk() { Play("Walking"); }
  void IdleCarry() { Play("IdleCarry"); }
  void PlayRun() { Play("Run"); }
  void RunCarry() { Play("RunCarry"); }
  void SitEat() { Play("SitEat"); }

private:
  void Play(const std::string& state);

  eng::Ref<eng::Animator> _animator;
};

}  // namespace game
