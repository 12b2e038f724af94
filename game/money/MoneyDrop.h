#pragma once
// The sell station's money pile: one stack token per 10 coins. After a collection it
// saves the game and stays in place to fill again.
#include "game/money/MoneyPile.h"

namespace game {

class MoneyDrop : public MoneyPile {
public:
  static constexpr int kCoinsPerToken = 10;

  static void Fields(eng::FieldList<MoneyDrop>& f) { PileFields(f); }

protected:
  int CoinsPerToken() const override { return kCoinsPerToken; }
  void CollectionEnded() override { SaveIfSet(); }
};

}  // namespace game
