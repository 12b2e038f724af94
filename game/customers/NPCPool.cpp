#include "game/customers/NPCPool.h"

#include "engine/scene/Scene.h"

namespace game {

void NPCPool::OnCreate() {
  if (Instance) {
    GetScene().Destroy(Owner());
    return;
  }
  Instance = this;
  GetScene().KeepAcrossLoads(Owner());
  if (!npcPrefab) return;
  for (int i = 0; i < initialPoolSize; ++i) {
    eng::GameObject& npc = GetScene().Create(*npcPrefab, kSpawnPosition, eng::IdentityQuat());
    npc.SetActive(false);
    pool.emplace_back(npc);
  }
}

void NPCPool::OnDestroyed() {
  if (Instance.Unchecked() == this) Instance.Reset();
}

eng::GameObject* NPCPool::GetNPC() {
  eng::GameObject* npc = nullptr;
  while (!npc && !pool.empty()) {
    npc = pool.front().Get();
    pool.pop_front();
  }
  if (npc) {
    npc->transform.SetPosition(kSpawnPosition);
  } else {
    if (!npcPrefab) return nullptr;
    npc = &GetScene().Create(*npcPrefab, kSpawnPosition, eng::IdentityQuat());
  }
  npc->SetActive(true);
  return npc;
}

void NPCPool::ReturnNPC(eng::GameObject& npc) {
  npc.SetActive(false);
  pool.emplace_back(npc);
}

}  // namespace game
