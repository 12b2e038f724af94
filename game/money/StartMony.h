#pragma once
// The starting pile the player picks up once at the beginning: one stack token per 20
// coins. After a collection that empties it, it waits for the last token to land, switches its own
// object off and then saves, so the save records it as gone.
#include "game/money/MoneyPile.h"

namespace game {

class StartMony : public MoneyPile {
public:
  static constexpr int kCoinsPerToken = 20;
  static constexpr float kSwitchOffDelay = 1.2f;

  static void Fields(eng::FieldList<StartMony>& f) { PileFields(f); }

protected:
  int CoinsPerToken() const override { return kCoinsPerToken; }
  // Coins a full wallet could not take keep it in place for another visit.
  void CollectionEnded() override {
    if (currentMoneyAmount <= 0) StartRoutine(SwitchOffAndSave());
  }
  // A starting pile that a saved game finds empty was collected before it could switch
  // itself off: it does so now.
  void AmountRestored() override {
    if (currentMoneyAmount <= 0) StartRoutine(SwitchOffAndSave());
  }

private:
  eng::Routine SwitchOffAndSave();
};

}  // namespace game
