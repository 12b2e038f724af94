#include "game/money/StartMony.h"

namespace game {

eng::Routine StartMony::SwitchOffAndSave() {
  co_await eng::Seconds{kSwitchOffDelay};
  // Switching off ends this routine only once this step is done: the save still runs.
  Owner().SetActive(false);
  SaveIfSet();
}

}  // namespace game
