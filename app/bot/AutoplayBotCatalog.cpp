// The bot's picture of the restaurant: the player it steers, what the restaurant holds
// (looked over every few seconds) and its machine lines (read again whenever it thinks).
#include "app/bot/AutoplayBot.h"

#include "app/core/AllComponents.h"
#include "engine/input/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/customers/NPCController.h"
#include "game/money/MoneyManager.h"
#include "game/money/StartMony.h"
#include "game/player/PlayerMovement.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/purchases/GrillPayPoint.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

namespace app {
namespace {

// Adds a handle only when the object carries a T, so one object can land in several lists or in
// none.
template <class T>
void Keep(const eng::GameObject& o, std::vector<eng::Ref<T>>& list) {
  if (T* c = o.GetComponent<T>()) list.emplace_back(c);
}

}  // namespace

// Sets the three handles together or not at all, and looks them all up again if one goes dead. The
// joystick comes from the player's own movement component, so the bot pushes the very stick the
// player reads.
bool AutoplayBot::FindPlayer() {
  if (player_ && movement_ && joystick_) return true;
  eng::GameObject* player = scene_.FindFirstWithTag("Player");
  if (!player) return false;
  auto* movement = player->GetComponent<game::PlayerMovement>();
  if (!movement || !movement->_joystick) return false;
  player_ = eng::Ref<eng::GameObject>(player);
  movement_ = eng::Ref<game::PlayerMovement>(movement);
  joystick_ = movement->_joystick;
  return true;
}

// Dereferences the player handle unchecked: FindPlayer must have returned true first.
eng::Vec3 AutoplayBot::PlayerPosition() const { return player_->transform.Position(); }

void AutoplayBot::Catalog::Add(const eng::GameObject& o) {
  Keep(o, payIns);
  Keep(o, grillPoints);
  Keep(o, chairs);
  Keep(o, customers);
  Keep(o, startPiles);
  Keep(o, machines);
  Keep(o, feeders);
  // The walk over the scene hands out const objects, while the handle is to a mutable one, hence
  // the cast.
  if (o.CompareTag("Worker")) workers.emplace_back(const_cast<eng::GameObject*>(&o));
}

void AutoplayBot::TakeInventory() {
  inventoryAt_ = Now();
  // Starts from empty lists, since Add only appends and a second look would otherwise list
  // everything twice.
  catalog_ = Catalog{};
  // Inactive objects are listed too, so one that is switched on later is already known; Active()
  // filters at the time of use.
  ForEachObject(scene_, [&](const eng::GameObject& o) { catalog_.Add(o); });
  wallet_ = eng::Ref<game::MoneyManager>(scene_.FindFirst<game::MoneyManager>());
  station_ = eng::Ref<game::SellStation>(scene_.FindFirst<game::SellStation>());
  orders_ = eng::Ref<game::NpcOrderSystem>(scene_.FindFirst<game::NpcOrderSystem>());
  camera_ = eng::Ref<eng::Camera>(eng::Camera::Main(scene_));
}

// Builds the lines from the catalogue, so TakeInventory has to run first.
void AutoplayBot::ReadLines() {
  linesReadAt_ = Now();
  lines_.clear();
  const std::vector<game::BurgerFlyScript*> feeders = Active(catalog_.feeders);
  std::vector<eng::GameObject*> workers;
  for (const eng::Ref<eng::GameObject>& w : catalog_.workers)
    if (IsLive(w)) workers.push_back(w.Get());
  for (game::BurgerMaker* machine : Active(catalog_.machines)) {
    Line line;
    line.machine = eng::Ref<game::BurgerMaker>(machine);
    // The loop does not stop at a match: with two feeders for one machine, the later one in the
    // list wins.
    for (game::BurgerFlyScript* f : feeders)
      if (f->burgerMaker.Get() == machine && f->tableTransform) {
        line.feeder = eng::Ref<game::BurgerFlyScript>(f);
        line.counter = eng::Ref<game::TableInventory>(f->tableTransform->GetComponent<game::TableInventory>());
        line.kind = game::SellStation::DetermineItemType(*f->tableTransform);
      }
    // A machine without a feeder or a counter makes no line, and LineFor will not find it.
    if (!line.feeder || !line.counter) continue;
    // One overlapping worker is enough to mark the line staffed; a machine without a volume stays
    // unstaffed.
    if (const eng::Collider* zone = VolumeOf(machine->Owner()))
      for (const eng::GameObject* w : workers)
        if (const auto* body = w->GetComponent<eng::Collider>())
          line.staffed |= eng::PhysicsWorld::Overlap(body->World(), zone->World());
    lines_.push_back(line);
  }
}

// The pointer leads into lines_ and is good only until the next ReadLines. The handles are tested
// again because their objects may have gone since the lines were read.
const AutoplayBot::Line* AutoplayBot::LineFor(const std::string& kind) const {
  for (const Line& l : lines_)
    if (l.kind == kind && l.machine && l.feeder && l.counter) return &l;
  return nullptr;
}

int AutoplayBot::WalletAmount() const { return wallet_ ? wallet_->playerMoney : 0; }

}  // namespace app
