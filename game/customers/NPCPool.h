#pragma once
// The stock of idle customers, made in advance from one template at the entry point and
// handed out one at a time. There is one live pool; a second one removes itself.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Ref.h"

namespace game {

class NPCPool : public eng::Behaviour {
public:
  // The live pool; empty while there is none (it is cleared when that pool goes away).
  static inline eng::Ref<NPCPool> Instance;

  eng::Ref<eng::GameObject> npcPrefab;
  int initialPoolSize = 20;

  static void Fields(eng::FieldList<NPCPool>& f) {
    f.add("npcPrefab", &NPCPool::npcPrefab);
    f.add("initialPoolSize", &NPCPool::initialPoolSize).within(0, eng::kMostCopies);
  }

  // An active customer standing at the entry point: an idle one, or a new one when the
  // stock has run out.
  eng::GameObject* GetNPC();
  // Takes a customer back: it goes inactive to the back of the stock.
  void ReturnNPC(eng::GameObject& npc) { pool.Return(npc); }

  // Where customers are made and where they stand when handed out.
  static constexpr eng::Vec3 kSpawnPosition{40.0f, 1.5f, -9.0f};

  size_t IdleCount() const { return pool.IdleCount(); }

  void OnCreate() override;
  void OnDestroyed() override;

private:
  // Made and handed out at the entry point; without a template there are no customers.
  eng::ObjectPool pool = eng::ObjectPool::At(kSpawnPosition);
};

}  // namespace game
