#pragma once
// A bot that plays the restaurant the way a person does: it looks at the scene, picks the
// most useful thing to do, plans a walk on the navmesh and steers the on-screen joystick
// there (it never moves the player itself), then keeps still while the thing gets done.
//
// What it does, most urgent first: picks up the starting money; keeps still on a pay point
// it can afford (the cheapest first); collects the sell station's money when that buys the
// next thing; cleans dirty chairs once customers run short of chairs (all of them, once it
// is among the tables); serves the order at the cashier when the counter holds it;
// otherwise fills the counters: stands at the machine (one without a hired worker) until it
// is full, then at its feeder, passing by the other feeders whose machines hold food. A
// machine with a worker is never stood at: the player leaving its zone would stop it.
#include "engine/core/MathUtil.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace eng {
class Camera;
class Collider;
class GameObject;
class Joystick;
class Scene;
}  // namespace eng

namespace game {
class BurgerFlyScript;
class BurgerMaker;
class Chair;
class GrillPayPoint;
class MoneyManager;
class NPCController;
class NpcOrderSystem;
class PayInPoint;
class PlayerMovement;
class SellStation;
class StartMony;
class TableInventory;
}  // namespace game

namespace app {

class AutoplayBot {
public:
  enum class Job { None, Collect, Buy, Clean, Serve, Produce, Feed, Wait };

  explicit AutoplayBot(eng::Scene& scene);

  // Once a frame, before the scene steps: decides and steers.
  void Update();

  Job CurrentJob() const { return task_.job; }
  // The object the current job is about (a pile, a pay point, a chair, a machine...).
  const eng::GameObject* CurrentTarget() const { return task_.target.Get(); }
  static const char* JobName(Job job);

private:
  // One machine line: the machine, its feeder, its counter and the kind of food.
  struct Line {
    eng::Ref<game::BurgerMaker> machine;
    eng::Ref<game::BurgerFlyScript> feeder;
    eng::Ref<game::TableInventory> counter;
    std::string kind;
    bool staffed = false;  // a hired worker stands in the machine's zone
  };
  struct Task {
    Job job = Job::None;
    eng::Ref<eng::GameObject> target;
    eng::Vec3 spot{0.0f};
    double started = 0.0;
    double arrived = -1.0;  // game time of arrival at the spot, or -1 while walking
    double lastLook = 0.0;  // last time the bot thought again while holding still
    int rank = 1000;        // how urgent it was when chosen: lower is more urgent
  };

  // What the restaurant holds, active or not; looked over every few seconds.
  struct Catalog {
    std::vector<eng::Ref<game::PayInPoint>> payIns;
    std::vector<eng::Ref<game::GrillPayPoint>> grillPoints;
    std::vector<eng::Ref<game::Chair>> chairs;
    std::vector<eng::Ref<game::NPCController>> customers;
    std::vector<eng::Ref<game::StartMony>> startPiles;
    std::vector<eng::Ref<game::BurgerMaker>> machines;
    std::vector<eng::Ref<game::BurgerFlyScript>> feeders;
    std::vector<eng::Ref<eng::GameObject>> workers;
    void Add(const eng::GameObject& object);  // what this one object carries
  };

  double Now() const;
  // Distance on the floor, heights left out.
  static float FlatDistance(eng::Vec3 a, eng::Vec3 b);
  // The volume (trigger collider) of an object, where standing does its thing.
  static eng::Collider* VolumeOf(const eng::GameObject& object);
  static bool IsLive(const eng::Ref<eng::GameObject>& object);
  // The entries whose objects are active in the scene.
  template <class T>
  static std::vector<T*> Active(const std::vector<eng::Ref<T>>& list);

  // The catalogue of the world (AutoplayBotCatalog.cpp).
  bool FindPlayer();
  eng::Vec3 PlayerPosition() const;
  void TakeInventory();
  void ReadLines();
  const Line* LineFor(const std::string& kind) const;
  int WalletAmount() const;

  // Planning (AutoplayBotPlanning.cpp).
  Task Decide();
  bool Finished(const Task& task) const;
  bool Better(const Task& candidate) const;
  // A task that walks to the middle of `object`'s volume.
  bool Make(Job job, const eng::GameObject& object, Task& out) const;
  // Where to stand to be inside a volume: its middle, moved onto the navmesh.
  bool SpotFor(const eng::Collider& volume, eng::Vec3& spot) const;
  bool Reachable(const eng::GameObject& object) const;
  bool FindPurchase(Task& out) const;
  bool FindDirtyChair(Task& out) const;
  bool NeedChairs() const;
  // Fills the counter of `kind`: feeds a full batch (or what a staffed machine holds), or
  // stands at the machine until it is full.
  bool FindRestock(const std::string& kind, Task& out) const;
  int CheapestPrice() const;

  // Steering (AutoplayBotSteering.cpp).
  void Start(const Task& task);
  void Steer();
  void Push(eng::Vec3 direction);
  void HoldStill();

  eng::Scene& scene_;
  eng::Ref<eng::GameObject> player_;
  eng::Ref<game::PlayerMovement> movement_;
  eng::Ref<eng::Joystick> joystick_;
  eng::Ref<game::MoneyManager> wallet_;
  eng::Ref<game::SellStation> station_;
  eng::Ref<game::NpcOrderSystem> orders_;
  eng::Ref<eng::Camera> camera_;
  Catalog catalog_;
  double inventoryAt_ = -1.0;
  std::vector<Line> lines_;
  double linesReadAt_ = -1.0;

  Task task_;
  std::vector<eng::Vec3> path_;
  size_t corner_ = 0;
  eng::Vec3 progressMark_{0.0f};
  double progressCheckedAt_ = 0.0;
  int replans_ = 0;
  double counterSeenAt_ = 0.0;  // last time the counter of the order being served held food
  double servedAt_ = 0.0;       // last time the station was busy while the bot served
  // Objects the bot could not reach, and until when it leaves them alone.
  std::vector<std::pair<eng::Ref<eng::GameObject>, double>> avoid_;
};

template <class T>
std::vector<T*> AutoplayBot::Active(const std::vector<eng::Ref<T>>& list) {
  std::vector<T*> out;
  for (const eng::Ref<T>& r : list)
    if (r && r->Owner().IsActiveInScene() && !r->Owner().IsDestroying()) out.push_back(r.Get());
  return out;
}

}  // namespace app
