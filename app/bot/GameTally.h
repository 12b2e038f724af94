#pragma once
// Keeps the score of a run by watching the scene after every frame: customers served,
// items handed over by kind, coins they earned, purchases and when they happened, chairs
// cleaned, the staff hired and when, and what each kind of staff did. It only reads the
// scene.
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace game {
class Chair;
class ChairCleaner;
class FoodRunner;
class MoneyManager;
class NPCController;
class NpcInventory;
class SellStation;
}  // namespace game

namespace app {

struct PurchaseRecord {
  std::string name;  // the pay point's object
  double at = 0.0;   // game seconds since the run started
};

// One of the staff that came into play: a machine worker ("Worker"), the cashier
// ("Cashier"), the runner ("Runner") or the cleaner ("Cleaner"), by its tag.
struct HireRecord {
  std::string name;  // the hire's object
  std::string kind;
  double at = 0.0;   // game seconds since the run started (0: hired before it, in the save)
};

// What each kind of staff did in the run.
struct StaffWork {
  int cookServed = 0;     // customers served with the cook at the station
  int cashierServed = 0;  // customers served by the cashier alone
  int runnerCarried = 0;  // items the runner put on the counters
  int cookCleaned = 0;    // chairs cleaned by others than the hired cleaner
  int cleanerCleaned = 0;
};

struct RunSummary {
  double seconds = 0.0;  // game seconds played
  uint64_t frames = 0;
  int wallet = 0;
  int64_t earned = 0;  // coins paid into the sell station's pile for served items (summed past the 32-bit end)
  int served = 0;  // customers whose order was handed over in full
  int burgers = 0, sodas = 0, fries = 0;
  std::vector<PurchaseRecord> purchases;
  int chairsCleaned = 0;
  int offlineEarnings = 0;  // what the welcome-back offered at the start: earned while the game was closed
  std::vector<HireRecord> hires;
  StaffWork staff;
};

class GameTally {
public:
  explicit GameTally(eng::Scene& scene);

  // After each frame. The first call only takes note of how the scene stands (the save
  // file is loaded in the first frame, which switches finished pay points off).
  void Observe();
  RunSummary Summary() const;

private:
  struct Customer {
    eng::Ref<game::NPCController> controller;
    eng::Ref<game::NpcInventory> inventory;
    bool readyToSit = false;
    int burgers = 0, sodas = 0, fries = 0;
  };
  struct PayPoint {
    eng::Ref<eng::GameObject> object;
    std::string name;
    bool active = false;
  };
  struct ChairState {
    eng::Ref<game::Chair> chair;
    bool dirty = false;
  };
  struct Hire {
    eng::Ref<eng::GameObject> object;
    bool active = false;
  };

  // The first frame: what the scene holds once the save file is loaded.
  void TakeStock();
  void FindCustomers();
  void ObserveCustomers();

  eng::Scene& scene_;
  std::vector<Customer> customers_;
  std::vector<PayPoint> payPoints_;
  std::vector<ChairState> chairs_;
  std::vector<Hire> hires_;
  std::vector<eng::Ref<game::FoodRunner>> runners_;
  std::vector<eng::Ref<game::ChairCleaner>> cleaners_;
  eng::Ref<game::MoneyManager> wallet_;
  eng::Ref<game::SellStation> station_;
  RunSummary summary_;
};

}  // namespace app
