#include "game/money/MoneyManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/persistence/SaveManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

namespace {

// A wallet change that would leave the 32-bit range stops at its end instead of wrapping
// around to the opposite sign.
int ClampedSum(int a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whole when the amount divides evenly, else one decimal of the quotient in float.
std::string Shortened(int amount, int divisor, char suffix) {
  if (amount % divisor == 0) return fmt::format("{}{}", amount / divisor, suffix);
  return fmt::format("{:.1f}{}", static_cast<float>(amount) / static_cast<float>(divisor), suffix);
}

}  // namespace

void MoneyManager::OnStart() {
  if (!moneyText) eng::Log::Error("MoneyManager on '{}' has no money label", Owner().Path());
  UpdateMoneyUI();
}

int MoneyManager::Room() const { return std::numeric_limits<int>::max() - std::max(0, playerMoney); }

void MoneyManager::AddMoney(int amount) {
  if (amount > Room())
    eng::Log::Warning("The wallet is full: {} of the {} coins paid in do not fit and are lost.",
                      static_cast<int64_t>(amount) - Room(), amount);
  playerMoney = ClampedSum(playerMoney, amount);
  UpdateMoneyUI();
}

void MoneyManager::SubtractMoney(int amount) {
  playerMoney = ClampedSum(playerMoney, -static_cast<int64_t>(amount));
  UpdateMoneyUI();
}

int MoneyManager::DeductPartialAmount(int amount) {
  const int taken = std::min(playerMoney, amount);
  playerMoney = ClampedSum(playerMoney, -static_cast<int64_t>(taken));
  UpdateMoneyUI();
  return taken;
}

void MoneyManager::UpdateMoneyUI() {
  if (moneyText) moneyText->text = FormatMoneyDisplay(playerMoney);
  SaveManager::SaveGameIn(GetScene());
}

std::string MoneyManager::FormatMoneyDisplay(int amount) {
  // The "B" step is a hundred million: 100,000,000 shows as 1B.
  if (amount > 99'999'999) return Shortened(amount, 100'000'000, 'B');
  if (amount >= 1'000'000) return Shortened(amount, 1'000'000, 'M');
  if (amount < 1'000) return fmt::format("{}", amount);
  return Shortened(amount, 1'000, 'K');
}

}  // namespace game
