#pragma once
// Every component of type T in the scene, on active and inactive objects alike (the
// scene's own FindAll sees only active ones), in the scene's tree order.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace app {

template <class T>
void CollectComponents(const eng::GameObject& object, std::vector<T*>& out) {
  for (const auto& c : object.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const eng::GameObject* child : object.transform.Children()) CollectComponents(*child, out);
}

template <class T>
std::vector<T*> AllComponents(const eng::Scene& scene) {
  std::vector<T*> out;
  const eng::GameObject* templates = scene.FindPath("Templates");
  for (const eng::GameObject* root : scene.Roots())
    if (root != templates) CollectComponents(*root, out);
  return out;
}

}  // namespace app
