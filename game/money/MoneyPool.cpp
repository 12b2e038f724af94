#include "game/money/MoneyPool.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

eng::Ref<MoneyPool> MoneyPool::Instance;

void MoneyPool::OnCreate() {
  if (Instance && Instance.Get() != this) {
    GetScene().Destroy(Owner());
    return;
  }
  Instance = this;
  GetScene().KeepAcrossLoads(Owner());
  if (!moneyPrefab) eng::Log::Error("MoneyPool on '{}' has no money template", Owner().Path());
  for (int i = 0; i < initialPoolSize; ++i) {
    eng::GameObject& token = NewToken();
    token.SetActive(false);
    pool.emplace_back(token);
  }
}

void MoneyPool::OnDestroyed() {
  if (Instance.Unchecked() == this) Instance.Reset();
}

eng::GameObject& MoneyPool::GetMoney() {
  while (!pool.empty()) {
    eng::Ref<eng::GameObject> token = pool.front();
    pool.pop_front();
    // A token lent out and attached to something that was destroyed is gone with it.
    if (!token) continue;
    // Taken out of whatever it was returned from (a pile that has switched itself off, say),
    // so that it shows wherever its borrower puts it.
    token->transform.SetParent(nullptr);
    token->SetActive(true);
    return *token;
  }
  return NewToken();
}

void MoneyPool::ReturnMoney(eng::GameObject& money) {
  money.SetActive(false);
  pool.emplace_back(money);
}

eng::GameObject& MoneyPool::NewToken() {
  // Without a template the token is a bare object, so borrowers still get something to move.
  if (!moneyPrefab) return GetScene().CreateObject("Money");
  return GetScene().Create(*moneyPrefab);
}

}  // namespace game
