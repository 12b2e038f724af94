/*
 * Hands out tokens from a pool filled as its object is created; a pool that does not become
 * Instance leaves OnCreate before checking its template or filling.
 */
#include "game/money/MoneyPool.h"

#include "engine/core/Log.h"
#include "engine/scene/SingleInstance.h"

namespace game {

eng::Ref<MoneyPool> MoneyPool::Instance;

void MoneyPool::OnCreate() {
  if (!eng::ServeAsInstance(Instance, *this)) return;
  if (!moneyPrefab) eng::Log::Error("MoneyPool on '{}' has no money template", Owner().Path());
  pool.Fill(GetScene(), moneyPrefab.Get(), initialPoolSize);
}

void MoneyPool::OnDestroyed() { eng::StopServingAsInstance(Instance, *this); }

eng::GameObject& MoneyPool::GetMoney() { return *pool.Lend(GetScene(), moneyPrefab.Get()); }

}  // namespace game
