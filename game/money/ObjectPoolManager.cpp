#include "game/money/ObjectPoolManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

void ObjectPoolManager::OnStart() {
  if (!objectPrefab) eng::Log::Error("ObjectPoolManager on '{}' has no template", Owner().Path());
  for (int i = 0; i < initialPoolSize; ++i) {
    eng::GameObject& object = NewObject();
    object.SetActive(false);
    objectPool.emplace_back(object);
  }
}

eng::GameObject& ObjectPoolManager::GetObject() {
  while (!objectPool.empty()) {
    eng::Ref<eng::GameObject> object = objectPool.front();
    objectPool.pop_front();
    // An idle object should never be destroyed; if one was, it is passed over.
    if (!object) continue;
    // Taken out of whatever it was returned from, so that it shows wherever it goes.
    object->transform.SetParent(nullptr);
    object->SetActive(true);
    return *object;
  }
  return NewObject();
}

void ObjectPoolManager::ReturnObject(eng::GameObject& object) {
  object.SetActive(false);
  objectPool.emplace_back(object);
}

eng::GameObject& ObjectPoolManager::NewObject() {
  if (!objectPrefab) return GetScene().CreateObject("PooledObject");
  return GetScene().Create(*objectPrefab);
}

}  // namespace game
