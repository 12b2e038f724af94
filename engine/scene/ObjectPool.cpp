#include "engine/scene/ObjectPool.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/Scene.h"

namespace eng {

void ObjectPool::Fill(Scene& scene, const GameObject* original, int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* copy = Make(scene, original);
    if (!copy) return;
    copy->SetActive(false);
    idle_.emplace_back(*copy);
  }
}

GameObject* ObjectPool::Lend(Scene& scene, const GameObject* original) {
  while (!idle_.empty()) {
    GameObject* copy = idle_.front().Get();
    idle_.pop_front();
    // A copy lent out and attached to something that was destroyed is gone with it.
    if (!copy) continue;
    // Taken out of whatever it was returned from (a pile that has switched itself off,
    // say), so that it shows wherever its borrower puts it.
    copy->transform.SetParent(nullptr);
    if (home_) copy->transform.SetPosition(*home_);
    copy->SetActive(true);
    return copy;
  }
  GameObject* made = Make(scene, original);
  if (made) made->SetActive(true);
  return made;
}

void ObjectPool::Return(GameObject& object) {
  object.SetActive(false);
  idle_.emplace_back(object);
}

GameObject* ObjectPool::Make(Scene& scene, const GameObject* original) const {
  if (!original) return bareName_ ? &scene.CreateObject(bareName_) : nullptr;
  if (home_) return &scene.Create(*original, *home_, IdentityQuat());
  return &scene.Create(*original);
}

}  // namespace eng
