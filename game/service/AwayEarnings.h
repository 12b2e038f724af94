#pragma once
// What the restaurant earns while the game is closed.
//
// The staff's earning rate is measured as the game runs: the coins the sell station is
// paid for items served while the cook was not at it (SellStation::CoinsPaidWithoutCook),
// per game minute since the last purchase. Purchases are the only way the staff changes,
// so each one starts a new measure, and the rate is always that of the staff the
// restaurant has now. A measure shorter than kShortestMeasure says too little: until one
// has run that long the rate is the last one measured over a long enough stretch with no
// purchase in it (at a start, the rate the save kept; 0 when there is none). Buying the
// first cashier and quitting a few seconds later therefore earns nothing yet.
//
// The save keeps the rate and when the game stood: the wall clock the front end read as
// the session started (SetStartTime), plus the time played since. At the next start after
// a minute or more away, what was earned is the saved rate times the time away, two hours'
// worth at most; a clock set back or a save from the future gives nothing, a jump of years
// no more than two hours. The amount waits to be collected, once (WelcomeBackPanel); until
// it is, the save keeps the old time, so quitting before collecting loses nothing.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <optional>

namespace eng {
class Scene;
}

namespace game {

class SellStation;

class AwayEarnings : public eng::Behaviour {
public:
  static constexpr int64_t kShortestAway = 60;           // wall-clock seconds away before anything is earned
  static constexpr int64_t kLongestAway = 2 * 60 * 60;   // wall-clock seconds away that count at most
  static constexpr double kShortestMeasure = 60.0;       // game seconds a rate must be measured over to count

  static void Fields(eng::FieldList<AwayEarnings>&) {}

  // What `ratePerHour` coins an hour earn from `savedAt` to `now` (wall-clock seconds):
  // nothing without a time, below a minute away or with a time after `now`; at most two
  // hours' worth; never beyond the 32-bit end.
  static int Earned(std::optional<int64_t> savedAt, int ratePerHour, int64_t now);

  // The wall clock (seconds since 1970) as the session started, given before the first
  // frame. Without it, or with a clock before 1970 (one that was never set), nothing is
  // worked out and the save keeps no time.
  void SetStartTime(int64_t unixSeconds);

  // The staff's earning rate now, in coins an hour: what the save keeps.
  int RatePerHour() const;
  // When the restaurant last ran, for the save: the start time plus the time played; in
  // the first frame, and while an amount waits to be collected, the time the loaded save
  // kept. None without a start time.
  std::optional<int64_t> SavedAt() const;
  // What the save file held (called by its load, at the first frame).
  void RestoreSavedAt(int64_t unixSeconds) { loadedAt_ = unixSeconds; }
  void RestoreRatePerHour(int ratePerHour);

  // What the restaurant earned while the game was closed, as worked out at the start.
  int Offered() const;
  // The wall-clock seconds away that the amount counts (at most two hours).
  int64_t SecondsCounted() const;
  // What is still to collect: the offer until it is collected, then 0.
  int Waiting() const { return collected_ ? 0 : Offered(); }
  // Puts `multiplier` times the waiting amount into the wallet (as much as it has room
  // for), once; returns what went in. The wallet saves, now with this session's time.
  int Collect(int multiplier);

  // A pay point was paid in full: a new measure starts. On the scene's one, if it has one.
  void PurchaseMade();
  static void PurchaseMadeIn(const eng::Scene& scene);

  void OnStart() override;

private:
  std::optional<int64_t> startedAt_;
  std::optional<int64_t> loadedAt_;
  int loadedRate_ = 0;  // the rate the save kept, which earned the offer
  int keptRate_ = 0;    // the last rate measured over a long enough stretch
  double measureFrom_ = 0.0;      // game time the measure started
  int64_t coinsAtMeasure_ = 0;    // the station's coins without the cook then
  eng::Ref<SellStation> station_;
  bool collected_ = false;
};

}  // namespace game
