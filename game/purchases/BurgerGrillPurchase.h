#pragma once
// The pay point that buys the burger grill: once paid it switches the grill on and
// removes itself. Its coins are lent by a pool and handed back a second after launch, or
// when the point goes, whichever comes first.
#include "game/money/ObjectPoolManager.h"
#include "game/purchases/GrillPayPoint.h"

#include <vector>

namespace game {

class BurgerGrillPurchase : public GrillPayPoint {
public:
  eng::Ref<eng::GameObject> burgerGrill;
  eng::Ref<eng::AudioSource> purchaseCompleteSound;
  eng::Ref<ObjectPoolManager> poolManager;  // without it no coin flies
  int grillPrice = 49000;

  BurgerGrillPurchase() : GrillPayPoint(kFillBarOffset, false) {}

  static void Fields(eng::FieldList<BurgerGrillPurchase>& f) {
    AddGrillPayFields(f);
    f.required("burgerGrill", &BurgerGrillPurchase::burgerGrill)
        .add("purchaseCompleteSound", &BurgerGrillPurchase::purchaseCompleteSound)
        .add("poolManager", &BurgerGrillPurchase::poolManager)
        .add("grillPrice", &BurgerGrillPurchase::grillPrice);
  }

  int Price() const override { return grillPrice; }
  // Small prices go one coin at a time; above 500 coins the price goes in 200 slices.
  int CalculateDeductionAmount(int price) const override { return StepAmount(price <= 500 ? 0.002f : 0.005f, price); }
  void ActivateGrill() { burgerGrill->SetActive(true); }

  // A grill that is already there was bought in an earlier game: its point removes itself.
  void OnStart() override;
  // Coins still waiting to go back to the pool go back now.
  void OnDestroyed() override;

  // Coins lent out and not yet handed back.
  size_t CoinsOut() const { return coinsOut_.size(); }

protected:
  void LaunchToken() override;
  void Complete() override;

private:
  // The machine of the grill bought: the part that makes the burgers, else the whole.
  eng::GameObject& Machine() const;
  eng::Routine ReturnMoneyPrefabToPool(eng::Ref<eng::GameObject> moneyObject, float delay);

  static constexpr float kFillBarOffset = 440.8f;

  std::vector<eng::Ref<eng::GameObject>> coinsOut_;
};

}  // namespace game
