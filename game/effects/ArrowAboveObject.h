#pragma once
// The first-play guide: an arrow bobbing above the first of a series of targets. When the
// current target is switched off (its step is done) the arrow moves on to the next one, at
// most one per frame and never back; once the last target is off, the guide and its ground
// arrow switch themselves off. Progress is read only from the targets' activation.
//
// The arrow's tip hovers `heightAboveTarget` over the top of the target's own standing
// signs (a pay point's price disc), or over the target itself when it has none: close
// over what it points at, so that from any camera it lands on the target on the screen
// and not on whatever stands behind it.
//
// With a loop guide it also keeps the restaurant going: while customers wait for a chair
// it leads to the dirty chair nearest the cook, and while its target is a pay point that
// asks more than the wallet holds it leads to the work that earns and shows the coins
// still missing ("Need 110 more") on its shortfall sign. The step stays the pay point.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/effects/LoopGuide.h"
#include "game/money/MoneyManager.h"

#include <vector>

namespace game {

class ArrowAboveObject : public eng::Behaviour {
public:
  std::vector<eng::Ref<eng::GameObject>> targets;
  eng::Ref<eng::GameObject> arrowTargetingObject;
  float heightAboveTarget = 3.21f;
  float floatAmplitude = 0.3f;
  float floatFrequency = 3.21f;  // radians per second
  eng::Ref<LoopGuide> loopGuide;           // without it the guide keeps to its targets
  eng::Ref<MoneyManager> moneyManager;     // the wallet a pay point's price is held against
  eng::Ref<eng::GameObject> shortfallSign;  // shown while the wallet is short; optional
  eng::Ref<eng::Text> shortfallText;

  static void Fields(eng::FieldList<ArrowAboveObject>& f) {
    f.add("targets", &ArrowAboveObject::targets)
        .add("arrowTargetingObject", &ArrowAboveObject::arrowTargetingObject)
        .add("heightAboveTarget", &ArrowAboveObject::heightAboveTarget)
        .add("floatAmplitude", &ArrowAboveObject::floatAmplitude)
        .add("floatFrequency", &ArrowAboveObject::floatFrequency)
        .add("loopGuide", &ArrowAboveObject::loopGuide)
        .add("moneyManager", &ArrowAboveObject::moneyManager)
        .add("shortfallSign", &ArrowAboveObject::shortfallSign)
        .add("shortfallText", &ArrowAboveObject::shortfallText);
  }

  void OnFrame() override;

  int CurrentTargetIndex() const { return currentTargetIndex; }
  // The coins the target's pay point still asks beyond what the wallet holds; 0 when the
  // wallet can pay, the target sells nothing or there is no wallet to hold it against.
  int Shortfall() const;
  // How far the top of the target's standing signs rises above its position; 0 without any.
  static float SignTop(const eng::GameObject& target);

private:
  // A target that is gone counts as switched off.
  bool IsTargetActive(int index) const;
  void ShowShortfall(int coins);

  int currentTargetIndex = 0;
};

}  // namespace game
