#pragma once
// Where the restaurant needs the cook next, for the guide: the work that earns, while the
// next purchase costs more than the wallet holds, and the dirty chair nearest the cook,
// while customers wait for a chair.
//
// The work that earns is the step of the loop that comes next: a money pile to pick up;
// else the sell station, while a counter holds what the customer at the cashier ordered
// (anything, before an order is up); else the feeder of a machine with food for a counter
// with room; else the machine to cook at (the one the order asks for, else the first one
// bought). Each is the place where the cook stands: the middle of its volume, on the floor.
//
// The object's own arrow bobs over the dirty chair once the first-play guide is over (while
// that guide runs it points there itself); it is hidden at all other times.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Renderer.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class BurgerMaker;
class SellStation;

class LoopGuide : public eng::Behaviour {
public:
  std::vector<eng::Ref<BurgerMaker>> machines;  // those that are bought count
  eng::Ref<SellStation> sellStation;
  eng::Ref<eng::GameObject> noChairSign;  // up while a served customer finds no chair
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> firstPlayGuide;  // while it is on, it shows the way itself
  float heightAboveTarget = 0.35f;
  float floatAmplitude = 0.2f;
  float floatFrequency = 3.21f;  // radians per second

  static void Fields(eng::FieldList<LoopGuide>& f);

  // The dirty chair nearest the cook while customers wait for a chair; none otherwise.
  std::optional<eng::Vec3> JammedChair() const;
  // The place of the next step of the loop that earns; none without the cook or the station.
  std::optional<eng::Vec3> NextWork() const;

  void OnStart() override;
  void OnFrame() override;

private:
  eng::Ref<eng::Renderer> arrowRenderer;
  std::vector<std::string> items_;  // the kind of food each machine's counter holds
};

}  // namespace game
