#pragma once
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

#include <string>
#include <functional>
#include <vector>

namespace eng {

// One scene-bound click action: a named action of a component ("HUD/Sound#SettingsManager.ToggleSound").
struct ClickAction {
  Ref<Component> target;
  const ActionInfo* action = nullptr;
};

template <>
struct FieldTraits<ClickAction> {
  static std::string Read(const Json& j, ClickAction& out, RefResolver& refs);
  static void Remap(ClickAction& a, const RefRemap& m);
};

class Button : public Component {
public:
  bool interactable = true;
  std::vector<ClickAction> onClick;  // from the scene

  static void Fields(FieldList<Button>& f);

  // Listeners added by code run after the scene's actions.
  void AddListener(std::function<void()> listener) { state_.listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { state_.listeners.clear(); }
  // A click or tap: runs every action when the button is interactable and active.
  bool Click();

private:
  // Added by code for this button; a copy has none of them.
  struct State {
    std::vector<std::function<void()>> listeners;
  };
  InstanceState<State> state_;
};

}  // namespace eng
