#pragma once
// What every pay point on the floor shares, whatever its pace: the price and what is
// still to pay, the price label and the fill bar that show it, the save file's record of
// a payment begun, taking such a payment up after a load, and handing over the reward of
// a point that a load left with nothing to pay. Each kind takes the money at its own pace
// (PayInPoint in bursts, GrillPayPoint in steady slices) and hands over its own reward.
#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"
#include "game/persistence/SavedRecord.h"

#include <optional>

namespace game {

class PayPoint : public eng::Behaviour {
public:
  // Prices the point (unless a load has) and shows the price (and, on a point that fills
  // at its first frame or was loaded, what is paid); a point that a load left with nothing
  // to pay hands over its reward at the frame after its first. A point built without its
  // parts shows nothing and takes no money.
  void OnStart() override;

  // The whole price of what the point sells.
  virtual int Price() const = 0;
  // The coins still to pay; before the point's first frame, what it will ask then.
  int RemainingCost() const { return priced_ ? Owed() : Price(); }
  // Takes up a payment begun before the game was closed: the point asks only `remaining`
  // (never more than its price), and its label and fill bar show what was paid. A point
  // whose price is 0 or less keeps asking its price.
  void RestoreRemainingCost(int remaining);
  // What the save file keeps of the point: its name and what is left to pay, once it has
  // been paid into (a point that asks its whole price has nothing to keep).
  std::optional<SavedRecord> SaveRecord() const;

protected:
  // Runs when the price is paid: the point's reward.
  virtual void Complete() = 0;
  // The label that counts the price down, if the point has one.
  virtual eng::Text* PriceLabel() const = 0;
  // Shows the player `bought`, just handed over (not at a load's hand-over): the camera's
  // showcase; `pulses`: the reward itself starts a pulse of its size.
  void ShowBought(eng::GameObject& bought, bool pulses);
  // Shows `share` (0 to 1) of the price as paid on the point's fill bar.
  virtual void ShowFill(float share) = 0;
  // Whether the point's first frame shows the fill bar empty; otherwise it keeps the
  // scene's look until the first payment (or a load) shows what is paid.
  virtual bool FillsAtFirstFrame() const = 0;
  // Writes what is still to pay into the price label, if the point has one.
  void UpdatePriceDisplay();

  // The kind's field of what is still to pay: 0 until it is priced (at its first frame or
  // by a load), so that a point switched on in the middle of a frame takes nothing before
  // it has started.
  virtual int& Remaining() = 0;
  int Owed() const { return const_cast<PayPoint&>(*this).Remaining(); }
  // Counts `amount` off what is still to pay and shows it. Called before the wallet gives
  // the coins (and saves the game), so that the file never holds them in both places or
  // in neither.
  void CountOff(int amount);

private:
  void ShowPayment();
  eng::Routine CompleteAfterLoad();

  bool priced_ = false;  // Remaining() holds the price still to pay (set at the first frame or by a load)
  bool handingOverAfterLoad_ = false;
};

}  // namespace game
