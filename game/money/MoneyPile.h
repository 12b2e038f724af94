#pragma once
// A spot on the floor where money waits for the player. The amount is a whole number of
// coins; the pile shows it as a stack of tokens borrowed from the money pool. Walking in
// credits the whole amount to the wallet at once while eight tokens fly to the player,
// then the stack is cleared; coins paid in while he stays on it follow him the same way.
//
// One collection runs at a time, and it clears only the coins it credited: money paid
// in while it runs stays on the pile (and in its stack) for the next one.
//
// The kinds of pile differ in how many coins one stack token stands for and in what
// happens once a collection is done.
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"

#include <vector>

namespace game {

class MoneyPile : public eng::Behaviour {
public:
  static constexpr int kMaxStackTokens = 250;
  static constexpr int kTokensPerCollection = 8;

  eng::Ref<MoneyManager> moneyManager;
  eng::Ref<eng::AudioSource> MonyCollectSound;   // optional
  eng::Ref<eng::AudioSource> CashRegisterSound;  // optional
  eng::Ref<eng::GameObject> targetObject;        // where flying tokens land
  eng::Ref<SaveManager> saveManager;             // optional
  int currentMoneyAmount = 0;

  void OnStart() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnStayInVolume(eng::Collider& other) override;

  // Pays coins in, lays the stack out again and saves (if `saveManager` is set), so that
  // the coins are still there after a restart. A pile holds at most the 32-bit end; coins
  // beyond it are lost, and a warning says so.
  void AddMoney(int amount);
  // The coins the save file keeps for the pile: those that a running collection has
  // already credited to the wallet are not counted again.
  int SavedAmount() const { return currentMoneyAmount - crediting_; }
  // Puts back the coins a saved game left on the pile, and shows them.
  void RestoreAmount(int amount);
  // Lays the whole stack out for the current amount, from the bottom.
  void GenerateMoneyPrefabs();
  // Hands every token of the stack back to the pool.
  void DestroyGeneratedMoneyPrefabs();

  eng::Routine TransferMoneyToPlayer();
  eng::Routine MoveMoneyToPlayer(eng::Ref<eng::GameObject> money);
  eng::Routine PlayMoneySoundAfterDelay(float delay);

  bool IsCollecting() const { return IsRunning(collection_); }
  // The tokens the stack holds now, bottom first.
  const std::vector<eng::Ref<eng::GameObject>>& StackTokens() const { return stack_; }

protected:
  MoneyPile() = default;

  template <class T>
  static void PileFields(eng::FieldList<T>& f) {
    f.template required<eng::Ref<MoneyManager>>("moneyManager", &T::moneyManager)
        .template add<eng::Ref<eng::AudioSource>>("MonyCollectSound", &T::MonyCollectSound)
        .template add<eng::Ref<eng::AudioSource>>("CashRegisterSound", &T::CashRegisterSound)
        .template required<eng::Ref<eng::GameObject>>("targetObject", &T::targetObject)
        .template add<eng::Ref<SaveManager>>("saveManager", &T::saveManager)
        .template add<int>("currentMoneyAmount", &T::currentMoneyAmount);
  }

  virtual int CoinsPerToken() const = 0;
  // Called once a collection has cleared the coins it credited.
  virtual void CollectionEnded() = 0;
  // Called when a saved game has put the pile's coins back.
  virtual void AmountRestored() {}
  void SaveIfSet();

private:
  // Stack tokens shown for an amount.
  int TokenCountFor(int amount) const;

  std::vector<eng::Ref<eng::GameObject>> stack_;
  eng::RoutineHandle collection_;
  int crediting_ = 0;  // coins the running collection has credited and not yet cleared
  bool toldWalletFull_ = false;  // the last collection left coins that did not fit, and said so
};

}  // namespace game
