/*
 * Holds the bot's per-frame loop and its small helpers. Update refreshes what the bot knows on two
 * timers, drops expired entries from the avoid list, picks a new task when the old one is finished
 * or beaten, and then steers. All timing is in game time.
 */
#include "app/bot/AutoplayBot.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/production/TableInventory.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

#include <algorithm>

namespace app {
namespace {

constexpr double kThinkSeconds = 0.5;       // how often the bot reconsiders while it keeps still
constexpr double kInventorySeconds = 30.0;  // how often the bot looks the whole restaurant over again

}  // namespace

AutoplayBot::AutoplayBot(eng::Scene& scene) : scene_(scene) {}

const char* AutoplayBot::JobName(Job job) {
  switch (job) {
    case Job::None: return "nothing";
    case Job::Collect: return "collect money";
    case Job::Buy: return "buy";
    case Job::Clean: return "clean a chair";
    case Job::Serve: return "serve";
    case Job::Produce: return "make food";
    case Job::Feed: return "fill a counter";
    case Job::Wait: return "wait";
  }
  // Reached only by a value outside the enum.
  return "?";
}

double AutoplayBot::Now() const { return scene_.time.time; }

float AutoplayBot::FlatDistance(eng::Vec3 a, eng::Vec3 b) { return glm::length(eng::Vec2(a.x - b.x, a.z - b.z)); }

// The first trigger wins when an object has several; null means there is nowhere to stand.
eng::Collider* AutoplayBot::VolumeOf(const eng::GameObject& object) {
  for (eng::Collider* c : object.GetComponents<eng::Collider>())
    if (c->isTrigger) return c;
  return nullptr;
}

bool AutoplayBot::IsLive(const eng::Ref<eng::GameObject>& o) { return o && o->IsActiveInScene() && !o->IsDestroying(); }

void AutoplayBot::Update() {
  if (!FindPlayer()) return;
  // A negative time means never done. The inventory goes first because ReadLines filters the
  // catalogue it fills.
  if (inventoryAt_ < 0.0 || Now() - inventoryAt_ >= kInventorySeconds) TakeInventory();
  if (linesReadAt_ < 0.0 || Now() - linesReadAt_ >= kThinkSeconds) ReadLines();
  avoid_.erase(
      std::remove_if(avoid_.begin(), avoid_.end(), [&](const auto& a) { return !a.first || a.second <= Now(); }),
      avoid_.end());
  // Keeps two clocks that Finished reads for a Serve task. servedAt_ also moves while the bot is
  // walking, so the wait for the next customer is counted from arrival.
  if (task_.job == Job::Serve && orders_ && station_) {
    const Line* line = LineFor(orders_->GetCurrentOrder().Item);
    if (!line || line->counter->ItemCount() > 0) counterSeenAt_ = Now();
    if (station_->IsProcessingOrder() || task_.arrived < 0.0) servedAt_ = Now();
  }
  if (Finished(task_)) {
    Start(Decide());
  } else if (task_.arrived >= 0.0 && Now() - task_.lastLook >= kThinkSeconds) {
    task_.lastLook = Now();
    const Task candidate = Decide();
    if (Better(candidate)) Start(candidate);
  }
  Steer();
}

}  // namespace app
