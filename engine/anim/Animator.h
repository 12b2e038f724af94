#pragma once
// An animation state machine reduced to what the game and the renderer need: the state
// playing (and since when), boolean parameters and triggers. Scene-set transitions
// ("Walking->Walking", "SitEat->SitEat") switch to a state when a boolean turns true or
// a trigger is set; a trigger that starts a transition is used up by it.
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Animator : public Component {
public:
  // Scene-set: the state that plays from the start, and which figure the renderer draws.
  std::string defaultState = "Idle";
  std::string figure;
  std::vector<std::string> transitions;  // "Parameter->State"

  static void Fields(FieldList<Animator>& f);

  // Switches straight to `state`; asking for the state already playing changes nothing.
  void Play(const std::string& state);
  const std::string& State() const { return state_.state.empty() ? defaultState : state_.state; }
  // Game seconds since the current state began.
  float StateTime() const;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name) { state_.triggers.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return state_.triggers.count(name) != 0; }
  // The last trigger set (empty if none): the renderer shows machine animations by it.
  const std::string& LastTrigger() const { return state_.lastTrigger; }

private:
  // The state a transition from `parameter` leads to, or null.
  const std::string* TransitionFrom(const std::string& parameter);

  // What plays and the parameters' values; a copy starts in the default state.
  struct Playing {
    std::string state;
    std::vector<std::pair<std::string, std::string>> parsed;  // transitions, split
    size_t parsedFrom = 0;  // how many entries of `transitions` were split
    double stateStart = 0.0;
    std::map<std::string, bool, std::less<>> bools;
    std::set<std::string, std::less<>> triggers;
    std::string lastTrigger;
  };
  InstanceState<Playing> state_;
};

}  // namespace eng
