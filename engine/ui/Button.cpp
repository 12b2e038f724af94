/*
 * Turns "path#Type.Action" text into a component reference plus an action, and runs such pairs
 * when the button is clicked. Read resolves the text, Remap later points the reference at a mapped
 * component, and Click invokes the result before the plain listeners.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"

namespace eng {

std::string FieldTraits<ClickAction>::Read(const Json& j, ClickAction& out, RefResolver& refs) {
  if (!j.is_string()) return "expected \"path#Type.Action\", got " + JsonTypeName(j);
  const auto text = j.get<std::string>();
  const size_t hash = text.find('#');
  const size_t dot = text.rfind('.');
  // The last dot must follow the hash, so dots in the path do no harm: "a.b#Door.Open" splits into
  // "a.b#Door" and "Open".
  if (hash == std::string::npos || dot == std::string::npos || dot < hash)
    return fmt::format("expected \"path#Type.Action\", got '{}'", text);
  std::string error;
  Component* c = refs.ResolveComponent(
      text.substr(0, dot), typeid(Component), [](Component*) { return true; }, error);
  if (!c) return error;
  const ActionInfo* action = c->Type() ? c->Type()->Action(text.substr(dot + 1)) : nullptr;
  if (!action) return fmt::format("'{}' has no action '{}'", text.substr(hash + 1, dot - hash - 1), text.substr(dot + 1));
  out = {Ref<Component>(c), action};
  return {};
}

void FieldTraits<ClickAction>::Remap(ClickAction& a, const RefRemap& m) {
  if (a.target) a.target = Ref<Component>(m.Map(a.target.Get()));
}

void Button::Fields(FieldList<Button>& f) { f.add("interactable", &Button::interactable).add("onClick", &Button::onClick); }

bool Button::Click() {
  if (!interactable || !Owner().IsActiveInScene()) return false;
  // Copies: an action may change this button's lists.
  const auto actions = onClick;
  const auto listeners = state_.listeners;
  for (const auto& a : actions)
    if (a.target && a.action) a.action->invoke(*a.target);
  for (const auto& l : listeners) l();
  // True means the click was accepted, even if nothing was attached to run.
  return true;
}

}  // namespace eng
