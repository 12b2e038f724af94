/*
 * Keeps the name of the playing state and the scene time it began. SetBool with true and
 * SetTrigger both look up a transition for their parameter and pass its target to Play, the one
 * place where the state changes.
 */
#include "engine/anim/Animator.h"

#include "engine/scene/Scene.h"

namespace eng {

void Animator::Fields(FieldList<Animator>& f) {
  f.add("defaultState", &Animator::defaultState).add("figure", &Animator::figure).add("transitions", &Animator::transitions);
}

void Animator::Play(const std::string& state) {
  // State() falls back to defaultState, so asking for the default at the start returns here and
  // stateStart stays 0.
  if (State() == state) return;
  state_.state = state;
  state_.stateStart = GetScene().time.time;
}

float Animator::StateTime() const { return static_cast<float>(GetScene().time.time - state_.stateStart); }

bool Animator::GetBool(const std::string& name) const {
  auto it = state_.bools.find(name);
  return it != state_.bools.end() && it->second;
}

const std::string* Animator::TransitionFrom(const std::string& parameter) {
  if (state_.parsedFrom != transitions.size()) {
    state_.parsed.clear();
    for (const std::string& t : transitions) {
      const size_t arrow = t.find("->");
      // "Walking->SitEat" becomes the pair Walking, SitEat; an entry without an arrow is left out.
      if (arrow != std::string::npos) state_.parsed.emplace_back(t.substr(0, arrow), t.substr(arrow + 2));
    }
    state_.parsedFrom = transitions.size();
  }
  for (const auto& [from, to] : state_.parsed)
    if (from == parameter) return &to;
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  state_.bools[name] = value;
  if (value)
    if (const std::string* state = TransitionFrom(name)) Play(*state);
}

void Animator::SetTrigger(const std::string& name) {
  state_.lastTrigger = name;
  if (const std::string* state = TransitionFrom(name)) {
    Play(*state);
    return;
  }
  // Reached only when no transition uses the trigger, which then stays set until ResetTrigger.
  state_.triggers.insert(name);
}

}  // namespace eng
