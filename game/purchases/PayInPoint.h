#pragma once
// A pay-in point on the restaurant floor: while the player stands in its volume without
// steering, it draws the wallet into itself in half-second bursts, with a stream of coins
// flying from the player onto the point and a collect sound, while its fill image fills
// and its price label counts down (PayPoint). Once the price is paid the point hands over
// its reward (each kind of point has its own) and switches itself off.
//
// A burst that ends short of the price keeps its place: the next one starts only after
// the player has steered or has left the volume and come back.
#include "engine/audio/AudioSource.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerMovement.h"
#include "game/purchases/PayPoint.h"

#include <vector>

namespace eng {
class Collider;
}

namespace game {

class PayInPoint : public PayPoint {
public:
  eng::Ref<MoneyManager> moneyManager;
  eng::Ref<eng::AudioSource> MonyCollectSound;
  int cost = 800;
  eng::Ref<eng::Text> priceDisplay;
  // The fill image's object: its image fills with the share paid.
  eng::Ref<eng::GameObject> imageRectTransform;
  // Coins start at this object's position.
  eng::Ref<eng::GameObject> playerTransform;
  int numberOfMoneyPrefabs = 8;

  void OnStart() override;
  void OnStayInVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;
  void OnDestroyed() override;

  int Price() const override { return cost; }
  size_t CoinsInFlight() const { return inTransitMoneyPrefabs.size(); }

protected:
  // The fields every pay-in point shares, for the scene file.
  template <class T>
  static void AddPayInFields(eng::FieldList<T>& f) {
    f.template required<eng::Ref<MoneyManager>>("moneyManager", &PayInPoint::moneyManager)
        .template add<eng::Ref<eng::AudioSource>>("MonyCollectSound", &PayInPoint::MonyCollectSound)
        .template add<int>("cost", &PayInPoint::cost)
        .template add<eng::Ref<eng::Text>>("priceDisplay", &PayInPoint::priceDisplay)
        .template required<eng::Ref<eng::GameObject>>("imageRectTransform", &PayInPoint::imageRectTransform)
        .template required<eng::Ref<eng::GameObject>>("playerTransform", &PayInPoint::playerTransform)
        .template add<int>("numberOfMoneyPrefabs", &PayInPoint::numberOfMoneyPrefabs)
        .within(0, eng::kMostCopies);
  }

  // The reward (PayPoint::Complete) is handed over in the step of a burst that brings
  // the remaining cost to 0.
  eng::Text* PriceLabel() const override { return priceDisplay.Get(); }
  // Keeps `share` as paidPercentage and shows it (UpdateRectTransform).
  void ShowFill(float share) override;
  bool FillsAtFirstFrame() const override { return true; }
  int& Remaining() override { return remainingCost; }

  // Ends the point's coin flights and pending sounds, hands every coin still in the air
  // back to the pool and switches the point off.
  void FinishPayIn();
  // Saves the game through the scene's save manager, if there is one.
  void SaveGame();
  // Switches `next` on (when it is set) and the point off, and saves.
  void ActivateNextAndSwitchOff(const eng::Ref<eng::GameObject>& next);
  // Starts the scale pulse of `target`, if it carries one; the pulse belongs to `target`.
  static void StartScalePulse(eng::GameObject& target);

private:
  eng::Routine DeductAvailableAmountOverTime(float duration);
  eng::Routine FlyMoneyFromPlayer(int count);
  eng::Routine MoveMoneyToObject(eng::Ref<eng::GameObject> money, eng::Ref<eng::GameObject> target, float duration);
  eng::Routine PlayMoneySoundAfterDelay(float delay);
  // Fills the fill image to paidPercentage.
  void UpdateRectTransform();
  void StopBurst();
  void ReturnCoinsInFlight();

  static constexpr float kMoneyFlyDuration = 0.5f;  // one burst launches its coins over this time
  static constexpr float kBurstDuration = 0.5f;
  static constexpr float kCoinFlightDuration = 0.5f;
  static constexpr int kCoinsWithSound = 4;         // the first coins of a burst each play the collect sound
  static constexpr float kCoinSoundSpacing = 0.02f;
  static constexpr float kArcHeight = 2.0f;

  std::vector<eng::Ref<eng::GameObject>> inTransitMoneyPrefabs;
  int remainingCost = 0;         // the price still to pay
  float paidPercentage = 0.0f;   // the share of the price paid
  eng::RoutineHandle burst_;
  // A burst that ended by itself still counts as held: the next one waits until the
  // player has steered or left.
  bool burstHeld_ = false;
  eng::Ref<PlayerMovement> playerMovementScript;
};

}  // namespace game
