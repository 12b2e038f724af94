#include "engine/anim/Animator.h"

#include "engine/scene/Scene.h"

namespace eng {

void Animator::Fields(FieldList<Animator>& f) {
  f.add("defaultState", &Animator::defaultState).add("figure", &Animator::figure);
}

void Animator::Play(const std::string& state) {
  if (State() == state) return;
  state_ = state;
  stateStart_ = GetScene().time.time;
}

float Animator::StateTime() const { return static_cast<float>(GetScene().time.time - stateStart_); }

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetTrigger(const std::string& name) {
  triggers_.insert(name);
  lastTrigger_ = name;
}

}  // namespace eng
