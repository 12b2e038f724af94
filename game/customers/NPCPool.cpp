/*
 * Fills the stock at creation and lends customers from it, as the single live instance.
 */
#include "game/customers/NPCPool.h"

#include "engine/scene/SingleInstance.h"

namespace game {

void NPCPool::OnCreate() {
  // A second pool stops here, before making any customers.
  if (!eng::ServeAsInstance(Instance, *this)) return;
  pool.Fill(GetScene(), npcPrefab.Get(), initialPoolSize);
}

void NPCPool::OnDestroyed() { eng::StopServingAsInstance(Instance, *this); }

eng::GameObject* NPCPool::GetNPC() { return pool.Lend(GetScene(), npcPrefab.Get()); }

}  // namespace game
