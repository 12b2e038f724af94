#include "game/purchases/PayPoint.h"

#include "engine/core/MathUtil.h"
#include "game/money/MoneyManager.h"
#include "game/player/CameraMovement.h"
#include "game/service/AwayEarnings.h"

#include <algorithm>

namespace game {

void PayPoint::OnStart() {
  const bool restored = priced_;
  if (!priced_) Remaining() = Price();
  priced_ = true;
  if (!HasRequiredFields()) return;  // built without its parts: it takes no money
  if (restored || FillsAtFirstFrame())
    ShowPayment();
  else
    UpdatePriceDisplay();
  // Paid in full before the game was closed (the step that pays the last coin saves, the
  // reward follows), but not yet handed over.
  if (restored && Owed() == 0) StartRoutine(CompleteAfterLoad());
}

eng::Routine PayPoint::CompleteAfterLoad() {
  // The next frame, so that the game's first save still holds what it loaded.
  co_await eng::NextFrame{};
  handingOverAfterLoad_ = true;
  Complete();
  handingOverAfterLoad_ = false;
}

void PayPoint::RestoreRemainingCost(int remaining) {
  if (Price() < 1 || !HasRequiredFields()) return;
  Remaining() = std::clamp(remaining, 0, Price());
  priced_ = true;
  ShowPayment();
}

std::optional<SavedRecord> PayPoint::SaveRecord() const {
  if (RemainingCost() == Price()) return std::nullopt;
  return SavedRecord{Owner().Name(), RemainingCost()};
}

void PayPoint::CountOff(int amount) {
  const bool wasOwed = Owed() > 0;
  Remaining() -= amount;
  ShowPayment();
  // Paid in full: the restaurant's staff may change, so its earning rate is measured anew.
  if (wasOwed && Owed() <= 0) AwayEarnings::PurchaseMadeIn(GetScene());
}

void PayPoint::ShowBought(eng::GameObject& bought, bool pulses) {
  if (!handingOverAfterLoad_) CameraMovement::ShowPurchaseIn(GetScene(), bought, !pulses);
}

void PayPoint::ShowPayment() {
  const int price = Price();
  ShowFill(price == 0 ? 0.0f : eng::Clamp01(1.0f - static_cast<float>(Owed()) / static_cast<float>(price)));
  UpdatePriceDisplay();
}

void PayPoint::UpdatePriceDisplay() {
  if (eng::Text* label = PriceLabel()) label->text = MoneyManager::FormatMoneyDisplay(Owed());
}

}  // namespace game
