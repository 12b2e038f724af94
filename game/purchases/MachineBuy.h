#pragma once
// The pay-in point that buys a machine: once paid it switches the machine on with a scale
// pulse, along with up to two further objects, and saves the game.
#include "game/purchases/PayInPoint.h"

namespace game {

class MachineBuy : public PayInPoint {
public:
  eng::Ref<eng::GameObject> machine;
  eng::Ref<eng::GameObject> ActiveNext;
  eng::Ref<eng::GameObject> ActiveNext2;
  eng::Ref<eng::AudioSource> CashRegisterSound;

  static void Fields(eng::FieldList<MachineBuy>& f) {
    f.add("machine", &MachineBuy::machine)
        .add("ActiveNext", &MachineBuy::ActiveNext)
        .add("ActiveNext2", &MachineBuy::ActiveNext2)
        .required("CashRegisterSound", &MachineBuy::CashRegisterSound);
    AddPayInFields(f);
  }

  void ActivateMachine();

protected:
  void Complete() override;
};

}  // namespace game
