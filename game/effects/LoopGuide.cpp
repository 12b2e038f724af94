/*
 * Works out from the present state of the scene, on each call, which dirty chair holds up waiting
 * customers and where the cook can next earn money. OnStart has to run first to record the food
 * kind of each machine, which NextWork matches against the current order. OnFrame uses only the
 * chair, to place this object's own arrow. Both searches return an empty optional when they have
 * no place to give.
 */
#include "game/effects/LoopGuide.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/money/MoneyPile.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

#include <cmath>
#include <string>

namespace game {

namespace {

// Where the cook stands to work at a station: the middle of its trigger volume, at the
// height of the station's own place.
eng::Vec3 StandingPlace(const eng::GameObject& station) {
  // The first trigger collider decides; without one the station's own position is used.
  const eng::Vec3 at = station.transform.Position();
  for (const eng::Collider* c : station.GetComponents<eng::Collider>())
    if (c->isTrigger) return {c->World().center.x, at.y, c->World().center.z};
  return at;
}

// A bought machine with the feeder and counter it serves.
struct Line {
  const BurgerMaker* machine;
  const BurgerFlyScript* feeder;  // null: a machine without one
  const TableInventory* counter;  // null: a feeder without one
  std::string item;
};

}  // namespace

void LoopGuide::Fields(eng::FieldList<LoopGuide>& f) {
  f.required("machines", &LoopGuide::machines)
      .required("sellStation", &LoopGuide::sellStation)
      .required("noChairSign", &LoopGuide::noChairSign)
      .required("player", &LoopGuide::player)
      .add("firstPlayGuide", &LoopGuide::firstPlayGuide)
      .add("heightAboveTarget", &LoopGuide::heightAboveTarget)
      .add("floatAmplitude", &LoopGuide::floatAmplitude)
      .add("floatFrequency", &LoopGuide::floatFrequency);
}

void LoopGuide::OnStart() {
  arrowRenderer = GetComponent<eng::Renderer>();
  // The kind each machine's counter holds, read once from the counter's name.
  items_.clear();
  // One entry is added for each machine, even a null one or one without a feeder, so that
  // items_[i] stays matched to machines[i].
  for (const auto& machine : machines) {
    const BurgerFlyScript* feeder = machine ? machine->burgerFlyScript.Get() : nullptr;
    items_.push_back(feeder && feeder->tableTransform ? SellStation::DetermineItemType(*feeder->tableTransform) : "");
  }
}

std::optional<eng::Vec3> LoopGuide::JammedChair() const {
  // The sign is the only evidence used that customers are waiting: while it is down, dirty chairs
  // are ignored.
  if (!noChairSign || !player || !noChairSign->IsActiveInScene()) return std::nullopt;
  const eng::Vec3 cook = player->transform.Position();
  std::optional<eng::Vec3> nearest;
  for (const Chair* chair : GetScene().FindAll<Chair>()) {
    if (!chair->NeedsCleaning()) continue;
    const eng::Vec3 at = chair->OwnerTransform().Position();
    if (!nearest || eng::Distance(at, cook) < eng::Distance(*nearest, cook)) nearest = at;
  }
  return nearest;
}

std::optional<eng::Vec3> LoopGuide::NextWork() const {
  if (!player || !sellStation) return std::nullopt;
  const eng::Vec3 cook = player->transform.Position();
  // A pile with money in it settles the answer at once, whatever the order asks for. Distance is
  // taken to the place where the cook would stand, not to the pile's own position.
  std::optional<eng::Vec3> pile;
  for (const MoneyPile* p : GetScene().FindAll<MoneyPile>()) {
    if (p->currentMoneyAmount <= 0) continue;
    const eng::Vec3 at = StandingPlace(p->Owner());
    if (!pile || eng::Distance(at, cook) < eng::Distance(*pile, cook)) pile = at;
  }
  if (pile) return pile;

  std::vector<Line> lines;
  for (size_t i = 0; i < machines.size(); ++i) {
    const BurgerMaker* machine = machines[i].Get();
    if (!machine || !machine->Owner().IsActiveInScene()) continue;
    Line line{machine, machine->burgerFlyScript.Get(), nullptr, i < items_.size() ? items_[i] : ""};
    if (line.feeder && line.feeder->tableTransform) line.counter = line.feeder->tableTransform->GetComponent<TableInventory>();
    lines.push_back(line);
  }
  const NpcOrderSystem* orders = GetScene().FindFirst<NpcOrderSystem>();
  const NpcOrderSystem::Order order = orders ? orders->GetCurrentOrder() : NpcOrderSystem::Order{"None", 0};
  const bool ordered = order.Item != "None" && order.Quantity > 0;
  // The lines the order asks for; before an order is up, every line.
  auto wanted = [&](const Line& line) { return !ordered || line.item == order.Item; };

  // Each step is tried on all lines before the next one, starting with the step closest to a sale.
  // With soda ordered, a counter holding burgers is passed over; if the soda counter is empty but
  // its machine's table holds 2, the cook is sent to that machine's feeder, provided the feeder is
  // active.
  for (const Line& line : lines)
    if (wanted(line) && line.counter && line.counter->ItemCount() > 0) return StandingPlace(sellStation->Owner());
  for (const Line& line : lines)
    if (wanted(line) && line.feeder && line.feeder->Owner().IsActiveInScene() && line.machine->CountBurgersOnTable() > 0 &&
        line.counter && !line.counter->IsFull())
      return StandingPlace(line.feeder->Owner());
  for (const Line& line : lines)
    if (wanted(line)) return StandingPlace(line.machine->Owner());
  // Reached when no bought machine serves the ordered kind, or none is bought at all. The first
  // bought machine, or else the sell station, still gives the cook somewhere to go.
  return lines.empty() ? StandingPlace(sellStation->Owner()) : StandingPlace(lines.front().machine->Owner());
}

void LoopGuide::OnFrame() {
  const bool guideOn = firstPlayGuide && firstPlayGuide->IsActiveInScene();
  const std::optional<eng::Vec3> chair = guideOn ? std::nullopt : JammedChair();
  if (arrowRenderer) arrowRenderer->shown = chair.has_value();
  if (!chair) return;
  // With the default settings the arrow swings between 0.15 and 0.55 above the chair's position,
  // about once every two seconds.
  const float bob = floatAmplitude * std::sin(static_cast<float>(GetTime().time) * floatFrequency);
  OwnerTransform().SetPosition({chair->x, chair->y + heightAboveTarget + bob, chair->z});
}

}  // namespace game
