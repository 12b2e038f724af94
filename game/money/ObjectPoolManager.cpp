/*
 * Fills the pool at its first frame and lends from it afterwards; a missing template is logged,
 * and the filling still goes ahead.
 */
#include "game/money/ObjectPoolManager.h"

#include "engine/core/Log.h"

namespace game {

void ObjectPoolManager::OnStart() {
  if (!objectPrefab) eng::Log::Error("ObjectPoolManager on '{}' has no template", Owner().Path());
  objectPool.Fill(GetScene(), objectPrefab.Get(), initialPoolSize);
}

eng::GameObject& ObjectPoolManager::GetObject() { return *objectPool.Lend(GetScene(), objectPrefab.Get()); }

}  // namespace game
