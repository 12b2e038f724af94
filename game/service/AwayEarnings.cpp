/*
 * Derives an hourly rate from how far the sell station's coin count has grown since a mark, and
 * pays out once what a loaded rate earned between the loaded time and the session's start. Each
 * purchase stores the rate and then moves the mark. The loaded values stay apart from the running
 * measure, so playing on leaves the offer unchanged. Once collected_ is set, the offer ends and
 * SavedAt moves on to this session's clock.
 */
#include "game/service/AwayEarnings.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/money/MoneyManager.h"
#include "game/service/SellStation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr int64_t kSecondsAnHour = 60 * 60;

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max())); }

}  // namespace

int AwayEarnings::Earned(std::optional<int64_t> savedAt, int ratePerHour, int64_t now) {
  if (!savedAt || ratePerHour <= 0 || now < *savedAt) return 0;
  // `now` is not before `savedAt`: however far apart, the difference fits unsigned.
  const uint64_t away = static_cast<uint64_t>(now) - static_cast<uint64_t>(*savedAt);
  if (away < static_cast<uint64_t>(kShortestAway)) return 0;
  const int64_t counted = static_cast<int64_t>(std::min<uint64_t>(away, kLongestAway));
  // Multiplied in 64 bits before dividing, so part hours count: 100 coins an hour over 90 seconds
  // give 9000 / 3600 = 2. At 900 an hour, three hours away count as 7200 seconds and give 1800.
  return ClampToInt(int64_t{ratePerHour} * counted / kSecondsAnHour);
}

void AwayEarnings::SetStartTime(int64_t unixSeconds) {
  if (unixSeconds >= 0) startedAt_ = unixSeconds;
}

void AwayEarnings::OnStart() {
  if (SellStation* station = GetScene().FindFirst<SellStation>()) station_ = station;
  measureFrom_ = GetTime().time;
  coinsAtMeasure_ = station_ ? station_->CoinsPaidWithoutCook() : 0;
}

void AwayEarnings::RestoreRatePerHour(int ratePerHour) {
  loadedRate_ = std::max(0, ratePerHour);
  keptRate_ = loadedRate_;
}

int AwayEarnings::RatePerHour() const {
  const double measured = GetTime().time - measureFrom_;
  if (measured < kShortestMeasure) return keptRate_;
  const int64_t coins = station_ ? station_->CoinsPaidWithoutCook() - coinsAtMeasure_ : 0;
  return ClampToInt(static_cast<int64_t>(std::floor(static_cast<double>(coins) * kSecondsAnHour / measured)));
}

void AwayEarnings::PurchaseMade() {
  // Read before the mark moves: afterwards the measured time would be 0 and the finished measure
  // would be lost.
  keptRate_ = RatePerHour();
  measureFrom_ = GetTime().time;
  coinsAtMeasure_ = station_ ? station_->CoinsPaidWithoutCook() : 0;
}

void AwayEarnings::PurchaseMadeIn(const eng::Scene& scene) {
  if (AwayEarnings* away = scene.FindFirst<AwayEarnings>()) away->PurchaseMade();
}

std::optional<int64_t> AwayEarnings::SavedAt() const {
  if (!startedAt_) return std::nullopt;
  // Until the first frame has been played the restaurant has not run in this session: the
  // save that frame makes (the wallet's first refresh) keeps what was loaded, as it keeps
  // everything else.
  if (Waiting() > 0 || GetTime().frameCount <= 1) return loadedAt_;
  return *startedAt_ + static_cast<int64_t>(std::floor(GetTime().unscaledTime));
}

int AwayEarnings::Offered() const { return startedAt_ ? Earned(loadedAt_, loadedRate_, *startedAt_) : 0; }

int64_t AwayEarnings::SecondsCounted() const {
  if (Offered() == 0) return 0;
  // An offer above 0 proves that both times are set and that the loaded one is not the later.
  return std::min(*startedAt_ - *loadedAt_, kLongestAway);
}

int AwayEarnings::Collect(int multiplier) {
  const int waiting = Waiting();
  if (waiting <= 0) return 0;
  MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("AwayEarnings: the scene has no wallet; what was earned away waits.");
    return 0;
  }
  // Set before AddMoney, whose save asks SavedAt for the time: with the amount still waiting, the
  // old time would be saved and the same absence paid again at the next start.
  collected_ = true;
  const int amount = ClampToInt(int64_t{waiting} * std::max(1, multiplier));
  const int room = wallet->Room();
  eng::Log::Info("Welcome back: {} coins earned while away collected.", amount);
  wallet->AddMoney(amount);  // saves, with the time of this session
  return std::min(amount, room);
}

}  // namespace game
