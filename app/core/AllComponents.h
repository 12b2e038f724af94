#pragma once
// A look over the whole scene, inactive objects included (the scene's own searches see
// only active ones), in tree order; the templates are left out.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace app {

template <class F>
void ForEachObjectBelow(const eng::GameObject& object, F&& visit) {
  visit(object);
  for (const eng::GameObject* child : object.transform.Children()) ForEachObjectBelow(*child, visit);
}

template <class F>
void ForEachObject(const eng::Scene& scene, F&& visit) {
  const eng::GameObject* templates = scene.FindPath("Templates");
  for (const eng::GameObject* root : scene.Roots())
    if (root != templates) ForEachObjectBelow(*root, visit);
}

// Every component of type T, active or not.
template <class T>
std::vector<T*> AllComponents(const eng::Scene& scene) {
  std::vector<T*> out;
  ForEachObject(scene, [&](const eng::GameObject& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace app
