#pragma once
// The pay-in point that upgrades a production machine: once paid the machine holds one
// item more and pulses, and the next upgrade point of the chain comes into play.
#include "game/production/BurgerMaker.h"
#include "game/purchases/PayInPoint.h"

namespace game {

class UpgradeMachine : public PayInPoint {
public:
  eng::Ref<BurgerMaker> burgerMaker;
  eng::Ref<eng::GameObject> NextUpdate;
  eng::Ref<eng::GameObject> machine;  // the machine's object, which carries the scale pulse
  eng::Ref<eng::AudioSource> UpgradeCompleteSound;

  static void Fields(eng::FieldList<UpgradeMachine>& f) {
    f.required("burgerMaker", &UpgradeMachine::burgerMaker)
        .add("NextUpdate", &UpgradeMachine::NextUpdate)
        .required("machine", &UpgradeMachine::machine)
        .required("UpgradeCompleteSound", &UpgradeMachine::UpgradeCompleteSound);
    AddPayInFields(f);
  }

  void UpgradeAndActivate();

protected:
  void Complete() override;
};

}  // namespace game
