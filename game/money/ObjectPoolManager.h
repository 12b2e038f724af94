#pragma once
// A plain pool of copies of one template, filled at its first frame. Lends objects out
// active and takes them back switched off.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Ref.h"

namespace game {

class ObjectPoolManager : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> objectPrefab;
  int initialPoolSize = 10;

  static void Fields(eng::FieldList<ObjectPoolManager>& f) {
    f.add("objectPrefab", &ObjectPoolManager::objectPrefab)
        .add("initialPoolSize", &ObjectPoolManager::initialPoolSize)
        .within(0, eng::kMostCopies);
  }

  void OnStart() override;

  // An active object at the top of the scene: an idle one, or a new copy when none is idle.
  eng::GameObject& GetObject();
  // Switches the object off and queues it.
  void ReturnObject(eng::GameObject& object) { objectPool.Return(object); }

  size_t IdleCount() const { return objectPool.IdleCount(); }

private:
  eng::ObjectPool objectPool = eng::ObjectPool::Loose("PooledObject");
};

}  // namespace game
