#include "engine/anim/Animator.h"

#include "engine/scene/Scene.h"

namespace eng {

void Animator::Fields(FieldList<Animator>& f) {
  f.add("defaultState", &Animator::defaultState).add("figure", &Animator::figure).add("transitions", &Animator::transitions);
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

const std::string* Animator::TransitionFrom(const std::string& parameter) {
  if (parsedFrom_ != transitions.size()) {
    parsed_.clear();
    for (const std::string& t : transitions) {
      const size_t arrow = t.find("->");
      if (arrow != std::string::npos) parsed_.emplace_back(t.substr(0, arrow), t.substr(arrow + 2));
    }
    parsedFrom_ = transitions.size();
  }
  for (const auto& [from, to] : parsed_)
    if (from == parameter) return &to;
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  if (value)
    if (const std::string* state = TransitionFrom(name)) Play(*state);
}

void Animator::SetTrigger(const std::string& name) {
  lastTrigger_ = name;
  if (const std::string* state = TransitionFrom(name)) {
    Play(*state);
    return;
  }
  triggers_.insert(name);
}

}  // namespace eng
