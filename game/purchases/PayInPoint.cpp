#include "game/purchases/PayInPoint.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/effects/ScaleObject.h"
#include "game/money/MoneyPool.h"
#include "game/persistence/SaveManager.h"

#include <algorithm>

namespace game {

void PayInPoint::OnStart() {
  PayPoint::OnStart();
  if (eng::GameObject* player = GetScene().FindFirstWithTag("Player"))
    playerMovementScript = player->GetComponent<PlayerMovement>();
}

void PayInPoint::OnStayInVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Player") || !HasRequiredFields()) return;
  // Steering (or a player that cannot tell whether it steers) stops the flow of money.
  if (!playerMovementScript || playerMovementScript->IsJoystickHeld()) {
    StopBurst();
    return;
  }
  if (remainingCost < 1 || moneyManager->playerMoney < 1 || burstHeld_) return;
  burstHeld_ = true;
  burst_ = StartRoutine(DeductAvailableAmountOverTime(kBurstDuration));
  // A burst can pay the whole price in its first step; the point is switched off then.
  if (!Owner().IsActiveInScene()) return;
  StartRoutine(FlyMoneyFromPlayer(numberOfMoneyPrefabs));
  StartRoutine(PlayMoneySoundAfterDelay(0.0f));
}

void PayInPoint::OnLeaveVolume(eng::Collider& other) {
  if (other.Owner().CompareTag("Player")) StopBurst();
}

void PayInPoint::OnDestroyed() {
  StopAllRoutines();
  ReturnCoinsInFlight();
}

void PayInPoint::StopBurst() {
  if (!burstHeld_) return;
  StopRoutine(burst_);
  burst_.Reset();
  burstHeld_ = false;
}

// Takes money in proportion to the time elapsed, so the burst has paid all it can (the
// smaller of the remaining cost and what the wallet held at its start) by the frame in
// which half a second has passed.
eng::Routine PayInPoint::DeductAvailableAmountOverTime(float duration) {
  float elapsed = 0.0f;
  const int initialRemainingCost = remainingCost;
  const int playerMoney = moneyManager->playerMoney;
  const int amountToDeduct = std::min(initialRemainingCost, playerMoney);
  while (elapsed < duration && playerMoney > 0) {
    elapsed += DeltaTime();
    const float t = eng::Clamp01(elapsed / duration);
    const int target = eng::RoundHalfToEven(t * static_cast<float>(amountToDeduct));
    const int step = std::max(0, target - (initialRemainingCost - remainingCost));
    // What the wallet will give, counted off the price first.
    const int taken = std::clamp(step, 0, std::max(0, moneyManager->playerMoney));
    CountOff(taken);
    moneyManager->DeductPartialAmount(taken);
    if (remainingCost < 1) break;
    co_await eng::NextFrame{};
  }
  if (remainingCost > 0) co_return;
  Complete();
}

eng::Routine PayInPoint::FlyMoneyFromPlayer(int count) {
  for (int i = 0; i < count; ++i) {
    // Without the pool the money still goes in, with no coin to show it.
    MoneyPool* pool = MoneyPool::Instance.Get();
    if (!pool) {
      ReportMissing("money pool");
      co_return;
    }
    eng::GameObject& money = pool->GetMoney();
    money.transform.SetPosition(playerTransform->transform.Position());
    StartRoutine(MoveMoneyToObject(money, Owner(), kCoinFlightDuration));
    if (i < kCoinsWithSound) StartRoutine(PlayMoneySoundAfterDelay(kCoinSoundSpacing * static_cast<float>(i)));
    co_await eng::Seconds{kMoneyFlyDuration / static_cast<float>(count)};
  }
}

// The coin rises from the player and drops onto the point along a cubic arc whose inner
// control points lie above both ends.
eng::Routine PayInPoint::MoveMoneyToObject(eng::Ref<eng::GameObject> money, eng::Ref<eng::GameObject> target,
                                           float duration) {
  inTransitMoneyPrefabs.push_back(money);
  const eng::Vec3 lift{0.0f, kArcHeight, 0.0f};
  const eng::Vec3 startPosition = money->transform.Position();
  const eng::Vec3 endPosition = target->transform.Position();
  const eng::Vec3 controlPoint1 = startPosition + lift;
  const eng::Vec3 controlPoint2 = endPosition + lift;
  float elapsedTime = 0.0f;
  while (elapsedTime < duration) {
    if (!money) co_return;  // destroyed on the way; skipped when the list is emptied
    money->transform.SetPosition(
        eng::CubicBezier(elapsedTime / duration, startPosition, controlPoint1, controlPoint2, endPosition));
    elapsedTime += DeltaTime();
    co_await eng::NextFrame{};
  }
  if (!money) co_return;
  if (MoneyPool* pool = MoneyPool::Instance.Get()) pool->ReturnMoney(*money);
  auto listed = std::find(inTransitMoneyPrefabs.begin(), inTransitMoneyPrefabs.end(), money);
  if (listed != inTransitMoneyPrefabs.end()) inTransitMoneyPrefabs.erase(listed);
}

eng::Routine PayInPoint::PlayMoneySoundAfterDelay(float delay) {
  co_await eng::Seconds{delay};
  if (MonyCollectSound) MonyCollectSound->Play();
}

void PayInPoint::ShowFill(float share) {
  paidPercentage = share;
  UpdateRectTransform();
}

void PayInPoint::UpdateRectTransform() {
  if (auto* image = imageRectTransform->GetComponent<eng::Image>()) image->fillAmount = paidPercentage;
}

void PayInPoint::FinishPayIn() {
  StopAllRoutines();
  ReturnCoinsInFlight();
  Owner().SetActive(false);
}

void PayInPoint::ReturnCoinsInFlight() {
  // When the whole scene is torn down the pool may already be gone with its coins.
  if (MoneyPool::Instance) {
    for (auto& money : inTransitMoneyPrefabs)
      if (money) MoneyPool::Instance->ReturnMoney(*money);
  }
  inTransitMoneyPrefabs.clear();
}

void PayInPoint::SaveGame() {
  SaveManager::SaveGameIn(GetScene());
}

void PayInPoint::ActivateNextAndSwitchOff(const eng::Ref<eng::GameObject>& next) {
  if (next) next->SetActive(true);
  Owner().SetActive(false);
  // Saved at once: a quit or a crash from here on never brings the spent point back.
  SaveGame();
}

void PayInPoint::StartScalePulse(eng::GameObject& target) {
  if (auto* pulse = target.GetComponent<ScaleObject>()) pulse->StartRoutine(pulse->ScaleUpAndDownTwice());
}

}  // namespace game
