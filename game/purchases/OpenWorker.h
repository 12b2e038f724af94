#pragma once
// The pay-in point that hires a worker for a production machine: once paid the machine
// holds one item more (and resumes stacking at once if someone is at it), and the next
// object of the chain, such as the worker, comes into play.
#include "game/production/BurgerMaker.h"
#include "game/purchases/PayInPoint.h"

namespace game {

class OpenWorker : public PayInPoint {
public:
  eng::Ref<eng::GameObject> NextUpdate;
  eng::Ref<eng::AudioSource> UpgradeCompleteSound;
  eng::Ref<BurgerMaker> burgerMaker;

  static void Fields(eng::FieldList<OpenWorker>& f) {
    f.add("NextUpdate", &OpenWorker::NextUpdate)
        .required("UpgradeCompleteSound", &OpenWorker::UpgradeCompleteSound)
        .required("burgerMaker", &OpenWorker::burgerMaker);
    AddPayInFields(f);
  }

  void UpgradeAndActivate() { ActivateNextAndSwitchOff(NextUpdate); }

protected:
  void Complete() override;
};

}  // namespace game
