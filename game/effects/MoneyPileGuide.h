#pragma once
// A step of the first-play guide: the money pile to pick up. Its object stands on the pile
// and switches itself off the first time the pile's amount drops, that is when the player
// has collected it; the guide then moves on.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/money/MoneyDrop.h"

namespace game {

class MoneyPileGuide : public eng::Behaviour {
public:
  eng::Ref<MoneyDrop> pile;

  static void Fields(eng::FieldList<MoneyPileGuide>& f) { f.add("pile", &MoneyPileGuide::pile); }

  void OnStart() override;
  void OnFrame() override;

private:
  int lastAmount_ = 0;
};

}  // namespace game
