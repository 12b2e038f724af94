#pragma once
// Idle copies of one template, switched off and queued first in, first out. A copy is
// lent out active at the top of the scene and taken back switched off, where it was
// left; when none is idle a new one is made, so a pool grows to the most copies that
// were out at the same time. The template and the scene are the owner's, given at each
// call; the pool keeps only its idle copies.
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <deque>
#include <optional>

namespace eng {

class Scene;

class ObjectPool {
public:
  // Copies made where the template stands and lent where they were returned; with no
  // template, bare objects of this name.
  static ObjectPool Loose(const char* bareName) { return ObjectPool(bareName, std::nullopt); }
  // Copies made unturned at `home` and lent standing there; none with no template.
  static ObjectPool At(Vec3 home) { return ObjectPool(nullptr, home); }

  // Makes `count` copies and queues them switched off (none if nothing can be made).
  void Fill(Scene& scene, const GameObject* original, int count);
  // An active copy with no parent: the oldest idle one still there, or a new one when
  // none is idle; null only when nothing can be made.
  GameObject* Lend(Scene& scene, const GameObject* original);
  // Switches the copy off and queues it; it keeps its parent, place and scale until it
  // is lent again. Every copy is returned once.
  void Return(GameObject& object);

  size_t IdleCount() const { return idle_.size(); }

private:
  ObjectPool(const char* bareName, std::optional<Vec3> home) : bareName_(bareName), home_(home) {}
  GameObject* Make(Scene& scene, const GameObject* original) const;

  const char* bareName_;
  std::optional<Vec3> home_;
  std::deque<Ref<GameObject>> idle_;
};

}  // namespace eng
