#pragma once
// The "full" sign over a serving counter. A feeder launches nothing onto a full counter
// and stays idle until the player steps off it and on again, so the sign tells the player
// why food has stopped flying: it is shown exactly while the counter is full.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace game {

class TableInventory;

class CounterFullSign : public eng::Behaviour {
public:
  eng::Ref<TableInventory> counter;
  eng::Ref<eng::GameObject> sign;

  static void Fields(eng::FieldList<CounterFullSign>& f) { f.add("counter", &CounterFullSign::counter).add("sign", &CounterFullSign::sign); }

  void OnFrame() override;
};

}  // namespace game
