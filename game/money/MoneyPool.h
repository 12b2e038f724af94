#pragma once
// The shared pool of money tokens. Tokens are made in advance and lent out active;
// a returned token is switched off and waits in the queue for the next borrower.
// The first pool of the process serves everyone through Instance.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Ref.h"

namespace game {

class MoneyPool : public eng::Behaviour {
public:
  // The live pool; empty again once that pool's object is destroyed.
  static eng::Ref<MoneyPool> Instance;

  eng::Ref<eng::GameObject> moneyPrefab;
  int initialPoolSize = 50;

  static void Fields(eng::FieldList<MoneyPool>& f) {
    f.add("moneyPrefab", &MoneyPool::moneyPrefab)
        .add("initialPoolSize", &MoneyPool::initialPoolSize)
        .within(0, eng::kMostCopies);
  }

  void OnCreate() override;
  void OnDestroyed() override;

  // An active token at the top of the scene: an idle one (where it was returned), or a new
  // copy of the template when none is idle.
  eng::GameObject& GetMoney();
  // Switches the token off and queues it; it keeps its parent, position and scale until it
  // is lent out again.
  void ReturnMoney(eng::GameObject& money) { pool.Return(money); }

  size_t IdleCount() const { return pool.IdleCount(); }

private:
  // Without a template the tokens are bare objects, so borrowers still get something to move.
  eng::ObjectPool pool = eng::ObjectPool::Loose("Money");
};

}  // namespace game
