/*
 * Frames spend the game time owed; a shortfall divided by the speed gives real seconds.
 */
#include "app/core/GamePace.h"

namespace app {

bool GamePace::Take(float dt) {
  if (AsFastAsItGoes()) return true;
  if (dt > owed_) return false;
  owed_ -= dt;
  return true;
}

double GamePace::Until(float dt) const { return AsFastAsItGoes() || dt <= owed_ ? 0.0 : (dt - owed_) / speed_; }

}  // namespace app
