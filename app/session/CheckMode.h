#pragma once
// The game watching itself while it is played (--check), in the window or headless.
// After every fixed step it compares what the physics believes with what the geometry
// says and what the stations believe:
// - the trigger pairs against the overlaps of that step's shapes, tested two by two;
// - the presence flags of the feeders, the sell station and the machines against the
//   pairs of their volumes with the player's (and for machines the workers') colliders;
//   the sell station's also with the hired cashier's, the chairs' with the cleaners'
//   (the player, workers and the hired cleaner);
// - that a machine with someone of the staff inside and room on its stack makes an item
//   within its interval;
// and after every frame that fixed steps keep coming while game time runs and cover it
// (frames longer than the physics catches up on leave game time without physics).
// The first step of a disagreement logs one error line (what, which objects, game time,
// frame) and is handed to the fault listener; the game plays on. The end of a
// disagreement logs one more line. The check must not outlive its scene.
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace app {

class CheckMode {
public:
  // Called with each disagreement's line as it is logged (a recording of the game can be
  // kept from here).
  using FaultListener = std::function<void(const std::string& line)>;

  explicit CheckMode(eng::Scene& scene, FaultListener onFault = {});
  ~CheckMode();
  CheckMode(const CheckMode&) = delete;
  CheckMode& operator=(const CheckMode&) = delete;

  // Disagreements seen so far (each counted once, when it began).
  uint64_t FaultCount() const { return faults_; }
  uint64_t StepsChecked() const { return steps_; }
  // "Check: ..." one line on what was seen, for the end of a run.
  std::string Summary() const;

private:
  void AfterStep();
  void AfterFrame();
  void CheckPairs();
  void CheckPresence();
  void CheckProduction();
  // `key` names one disagreement; it is reported when it first shows in a check round.
  void Seen(const std::string& key, const std::string& what);
  void Report(const std::string& what);
  void EndRound();

  eng::Scene& scene_;
  FaultListener onFault_;
  eng::Ref<eng::GameObject> probe_;
  // What each machine was seen doing: how many items it had made, and for how long it has
  // had room and someone of the staff inside but made no new item.
  struct MachineWatch {
    int made = 0;
    double idle = 0.0;
    double longestFrame = 0.0, longestInterval = 0.0;  // while idle
  };
  std::map<std::string, MachineWatch> machines_;
  // Disagreements standing: key -> still seen in the current round.
  std::map<std::string, bool> open_;
  uint64_t faults_ = 0, steps_ = 0;
  uint64_t stepsThisFrame_ = 0;
  double sinceStep_ = 0.0;  // game seconds of frames without a fixed step
  double owed_ = 0.0;       // game seconds not yet covered by fixed steps
  double dropped_ = 0.0;    // game seconds the physics never stepped through
  bool stalled_ = false;
};

}  // namespace app
