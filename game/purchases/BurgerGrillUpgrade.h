#pragma once
// The pay point that upgrades the burger grill: once paid the grill makes each item one
// second faster (down to one second) and holds one item more, pulses, and the next
// upgrade point comes into play while this one switches off. Its coins are made from a
// template and removed a second after launch.
#include "game/effects/ScaleObject.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/GrillPayPoint.h"

namespace game {

class BurgerGrillUpgrade : public GrillPayPoint {
public:
  eng::Ref<eng::AudioSource> upgradeCompleteSound;
  eng::Ref<eng::GameObject> moneyPrefab;  // coin template; without it no coin flies
  eng::Ref<BurgerMaker> burgerMaker;
  eng::Ref<ScaleObject> scaleEffect;
  eng::Ref<eng::GameObject> nextUpgradeObject;
  int upgradeCost = 10000;

  BurgerGrillUpgrade() : GrillPayPoint(kFillBarOffset, true) {}

  static void Fields(eng::FieldList<BurgerGrillUpgrade>& f) {
    AddGrillPayFields(f);
    f.add("upgradeCompleteSound", &BurgerGrillUpgrade::upgradeCompleteSound)
        .add("moneyPrefab", &BurgerGrillUpgrade::moneyPrefab)
        .required("burgerMaker", &BurgerGrillUpgrade::burgerMaker)
        .add("scaleEffect", &BurgerGrillUpgrade::scaleEffect)
        .add("nextUpgradeObject", &BurgerGrillUpgrade::nextUpgradeObject)
        .add("upgradeCost", &BurgerGrillUpgrade::upgradeCost);
  }

  int Price() const override { return upgradeCost; }
  // The price goes in 200 slices, whatever its size.
  int CalculateDeductionAmount(int price) const override { return StepAmount(0.005f, price); }
  void ApplyUpgrade();

protected:
  void LaunchToken() override;
  void Complete() override;

private:
  static constexpr float kFillBarOffset = 202.9f;
};

}  // namespace game
