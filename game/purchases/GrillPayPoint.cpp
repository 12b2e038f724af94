#include "game/purchases/GrillPayPoint.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace game {

int GrillPayPoint::StepAmount(float rate, int price) {
  const float slice = rate * static_cast<float>(price);
  return static_cast<int>(std::ceil(slice));
}

void GrillPayPoint::OnStayInVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Player") || !HasRequiredFields()) return;
  if (IsPaying()) return;  // a running payment ignores how the player moves inside
  auto* body = other.Owner().GetComponent<eng::Rigidbody>();
  if (!body || eng::Length(body->Velocity()) >= playerSpeedThreshold) {
    stationaryTimer = 0.0f;
    return;
  }
  stationaryTimer += DeltaTime();
  if (stationaryTimer < stationaryTimeRequired) return;
  // A payment that ends in its first step (an empty wallet) hands back no handle.
  if (!run_) run_ = StartRoutine(SmoothPayment());
  if (!keepsStillness_) stationaryTimer = 0.0f;
}

void GrillPayPoint::OnLeaveVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Player") || !isPaying) return;
  StopRoutine(run_);
  run_.Reset();
  isPaying = false;
  stationaryTimer = 0.0f;
}

eng::Routine GrillPayPoint::SmoothPayment() {
  isPaying = true;
  const int stopSpawningThreshold = static_cast<int>(kTokenShare * static_cast<double>(Price()));
  float spawnTimer = 0.0f;
  while (true) {
    if (amountToDeduct < 1) {
      // A price below 0 can never be paid: the payment just ends.
      if (amountToDeduct == 0) Complete();
      break;
    }
    if (moneyManager->playerMoney <= 0) break;
    // The slice comes from the full price; the last step takes only what is left, so a
    // price that is not a whole number of slices still comes out at exactly 0, and never
    // more than the wallet holds, so the wallet never goes below zero.
    const int amount = std::min({CalculateDeductionAmount(Price()), amountToDeduct, moneyManager->playerMoney});
    CountOff(amount);
    moneyManager->SubtractMoney(amount);
    spawnTimer += kSpawnTimerStep;
    if (spawnTimer >= kSpawnTimerLimit && amountToDeduct > stopSpawningThreshold) {
      spawnTimer = 0.0f;
      if (moneyDeductSound) moneyDeductSound->Play();
      LaunchToken();
    }
    co_await eng::Seconds{kStepWait};
  }
  run_.Reset();
  isPaying = false;
}

void GrillPayPoint::ShowFill(float share) {
  uiImageTransform->size.y = kFillBarHeight * share;
  uiImageTransform->anchoredPosition.y = fillBarOffset_ * share - fillBarOffset_;
}

eng::Vec3 GrillPayPoint::TokenStartPosition() const {
  return playerTransform->transform.Position() + moneySpawnOffset;
}

eng::Routine GrillPayPoint::MoveMoneyPrefab(eng::Ref<eng::GameObject> moneyObject, eng::Vec3 startPosition,
                                            eng::Vec3 endPosition, float duration, bool landOnEnd) {
  const eng::Vec3 controlPoint = startPosition + eng::Vec3(0.0f, 2.0f, 0.0f);
  float elapsedTime = 0.0f;
  while (elapsedTime < duration) {
    if (!moneyObject) co_return;
    moneyObject->transform.SetPosition(
        eng::QuadraticBezier(elapsedTime / duration, startPosition, controlPoint, endPosition));
    elapsedTime += DeltaTime();
    co_await eng::NextFrame{};
  }
  if (landOnEnd && moneyObject) moneyObject->transform.SetPosition(endPosition);
}

}  // namespace game
