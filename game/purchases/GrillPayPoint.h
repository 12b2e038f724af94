#pragma once
// A pay point of the burger grill: after the player has kept still in its volume for a
// second, it runs a payment that takes a fixed slice of the price from the wallet about
// once a frame, while its price label counts down and its fill bar rises (PayPoint); during the first 60 %
// of the price a coin flies from the player onto the point every eleventh step. Moving
// about inside the volume does not disturb a running payment; leaving it stops the
// payment, and so does a wallet that is no longer above 0. The step after the one that
// brings the price to 0 hands over the point's reward.
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"
#include "game/purchases/PayPoint.h"

namespace eng {
class Collider;
}

namespace game {

class GrillPayPoint : public PayPoint {
public:
  eng::Ref<MoneyManager> moneyManager;
  eng::Ref<eng::Text> priceText;
  eng::Ref<eng::Rect> uiImageTransform;  // the fill bar
  eng::Ref<eng::AudioSource> moneyDeductSound;
  eng::Ref<eng::GameObject> playerTransform;  // coins start above this object
  float moveDuration = 1.0f;                  // flight time of one coin

  void OnStayInVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

  // The grill's names for RemainingCost and RestoreRemainingCost.
  int AmountToDeduct() const { return RemainingCost(); }
  void RestoreAmountToDeduct(int remaining) { RestoreRemainingCost(remaining); }
  // A run that ended with the point's object (switched off) no longer pays.
  bool IsPaying() const { return isPaying && run_; }

  // The slice of `price` taken per step: rate × price in single precision, rounded up.
  static int StepAmount(float rate, int price);

protected:
  // `fillBarOffset`: how far below its filled place the empty fill bar sits.
  // `keepsStillness`: whether the stillness count goes on after it has started a payment.
  GrillPayPoint(float fillBarOffset, bool keepsStillness)
      : fillBarOffset_(fillBarOffset), keepsStillness_(keepsStillness) {}

  // The fields both grill points share, for the scene file.
  template <class T>
  static void AddGrillPayFields(eng::FieldList<T>& f) {
    f.template required<eng::Ref<MoneyManager>>("moneyManager", &GrillPayPoint::moneyManager)
        .template required<eng::Ref<eng::Text>>("priceText", &GrillPayPoint::priceText)
        .template required<eng::Ref<eng::Rect>>("uiImageTransform", &GrillPayPoint::uiImageTransform)
        .template add<eng::Ref<eng::AudioSource>>("moneyDeductSound", &GrillPayPoint::moneyDeductSound)
        .template add<eng::Ref<eng::GameObject>>("playerTransform", &GrillPayPoint::playerTransform)
        .template add<float>("moveDuration", &GrillPayPoint::moveDuration);
  }

  virtual int CalculateDeductionAmount(int price) const = 0;
  // Sends one coin from above the player onto the point, if the point has coins to send.
  virtual void LaunchToken() = 0;
  // The reward (PayPoint::Complete) is handed over in the step that finds the price paid.
  eng::Text* PriceLabel() const override { return priceText.Get(); }
  void ShowFill(float share) override;
  bool FillsAtFirstFrame() const override { return false; }
  int& Remaining() override { return amountToDeduct; }

  // Where a coin starts: just above the player.
  eng::Vec3 TokenStartPosition() const;
  // Flies the coin along a quadratic arc that rises 2 units above its start; at the end it
  // is put onto `endPosition` when `landOnEnd`, or left where the last frame put it.
  eng::Routine MoveMoneyPrefab(eng::Ref<eng::GameObject> moneyObject, eng::Vec3 startPosition, eng::Vec3 endPosition,
                               float duration, bool landOnEnd);

  static constexpr float kTokenLifetime = 1.0f;  // a coin goes away this long after launch

private:
  eng::Routine SmoothPayment();

  static constexpr float playerSpeedThreshold = 0.1f;
  static constexpr float stationaryTimeRequired = 1.0f;
  static constexpr float kStepWait = 0.01f;
  static constexpr float kSpawnTimerStep = 0.01f;   // added per step
  static constexpr float kSpawnTimerLimit = 0.1f;   // so met on every eleventh step
  static constexpr double kTokenShare = 0.4;        // no coins once the rest is at or below this share
  static constexpr float kFillBarHeight = 100.0f;
  static constexpr eng::Vec3 moneySpawnOffset{0.0f, 1.0f, 0.0f};

  float fillBarOffset_;
  bool keepsStillness_;
  bool isPaying = false;
  int amountToDeduct = 0;  // the price still to pay
  eng::RoutineHandle run_;
  float stationaryTimer = 0.0f;
};

}  // namespace game
