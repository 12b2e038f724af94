/*
 * Holds a pile's coins as a number and shows them as a stack of pooled tokens, rebuilt from that
 * number whenever it changes. A player entering or standing in the volume starts one collection
 * routine, which credits the wallet first, then sends tokens flying, and only at its end takes the
 * credited coins off the pile. In between, `crediting_` marks the coins that are counted in both
 * places, so that a save taken meanwhile does not keep them twice. The flying tokens are for show
 * and carry no value.
 */
#include "game/money/MoneyPile.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/money/MoneyPool.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

namespace {
// Stack layout: six tokens a layer, in three columns along x and two rows along z.
constexpr int kTokensPerLayer = 6;
constexpr int kColumns = 3;
constexpr float kColumnSpacing = 0.32f;
constexpr float kRowSpacing = 0.62f;
constexpr float kLayerHeight = 0.04f;

constexpr float kTokenInterval = 0.05f;   // between two flying tokens
constexpr int kSoundedTokens = 4;         // the first tokens ring the collect sound
constexpr float kSoundStagger = 0.02f;
constexpr float kFlightDuration = 0.5f;
constexpr float kArcHeight = 1.0f;
}  // namespace

void MoneyPile::OnStart() {
  if (!MoneyPool::Instance) eng::Log::Error("Money pile '{}' finds no money pool", Owner().Path());
  GenerateMoneyPrefabs();
}

void MoneyPile::OnEnterVolume(eng::Collider& other) {
  if (!other.Owner().CompareTag("Player")) return;
  // The coins stay in `currentMoneyAmount` until a collection ends, so a second one started
  // meanwhile would credit them again.
  if (!IsRunning(collection_)) collection_ = StartRoutine(TransferMoneyToPlayer());
  StartRoutine(PlayMoneySoundAfterDelay(0.0f));
}

void MoneyPile::OnStayInVolume(eng::Collider& other) {
  // Coins paid in while the player stands on the pile are his too, without stepping off.
  if (!other.Owner().CompareTag("Player") || IsRunning(collection_) || currentMoneyAmount <= 0) return;
  // Without the room check, a full wallet would start a routine at each call, only for it to end
  // at once.
  if (moneyManager && moneyManager->Room() > 0) collection_ = StartRoutine(TransferMoneyToPlayer());
}

void MoneyPile::AddMoney(int amount) {
  // The `max` keeps the subtraction from overflowing should the amount be negative.
  const int room = std::numeric_limits<int>::max() - std::max(0, currentMoneyAmount);
  if (amount > room)
    eng::Log::Warning("Money pile '{}' is full: {} of the {} coins paid in do not fit and are lost.", Owner().Path(),
                      static_cast<int64_t>(amount) - room, amount);
  currentMoneyAmount += std::min(amount, room);
  GenerateMoneyPrefabs();
  SaveIfSet();
}

// Replaces the amount and doesn't save, unlike AddMoney; the hook runs last, so a kind of pile
// sees the restored amount.
void MoneyPile::RestoreAmount(int amount) {
  currentMoneyAmount = amount;
  GenerateMoneyPrefabs();
  AmountRestored();
}

int MoneyPile::TokenCountFor(int amount) const {
  // Rounds down, then caps: at 10 coins a token, 95 coins show 9 tokens, 9 coins show none and
  // 3000 show 250, not 300.
  return std::clamp(amount / CoinsPerToken(), 0, kMaxStackTokens);
}

void MoneyPile::GenerateMoneyPrefabs() {
  // The old tokens go back first, so the new stack can borrow them again instead of making copies.
  DestroyGeneratedMoneyPrefabs();
  MoneyPool* pool = MoneyPool::Instance.Get();
  if (!pool) return;
  const int count = TokenCountFor(currentMoneyAmount);
  const eng::Vec3 base = OwnerTransform().Position();
  stack_.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int k = i % kTokensPerLayer;
    const int column = k % kColumns;
    const int row = k / kColumns;
    const int layer = i / kTokensPerLayer;
    eng::GameObject& token = pool->GetMoney();
    // Token 10, for example, has k = 4: column 1, row 1, layer 1, so it lies at (0.32, 0.04, 0.62)
    // from the pile's position.
    token.transform.SetPosition(base + eng::Vec3(kColumnSpacing * column, kLayerHeight * layer, kRowSpacing * row));
    token.transform.SetParent(&Owner(), true);
    stack_.emplace_back(token);
  }
}

void MoneyPile::DestroyGeneratedMoneyPrefabs() {
  if (MoneyPool* pool = MoneyPool::Instance.Get()) {
    for (const auto& token : stack_)
      if (token) pool->ReturnMoney(*token);
  }
  stack_.clear();
}

eng::Routine MoneyPile::TransferMoneyToPlayer() {
  if (currentMoneyAmount <= 0) co_return;
  if (!moneyManager) {
    ErrorOnce(fmt::format("Money pile '{}' has no wallet to pay into", Owner().Path()));
    co_return;
  }
  const int prefabsToTransfer = kTokensPerCollection;
  // A nearly full wallet takes what fits; the rest waits on the pile.
  const int credited = std::min(currentMoneyAmount, moneyManager->Room());
  // Said once, not at every visit, until the wallet takes the whole pile again.
  if (credited < currentMoneyAmount && !toldWalletFull_)
    eng::Log::Warning("The wallet is full: {} coins stay on the money pile '{}'.", currentMoneyAmount - credited,
                      Owner().Path());
  toldWalletFull_ = credited < currentMoneyAmount;
  if (credited <= 0) co_return;
  // The wallet's save reads SavedAmount(): with 100 coins credited and 30 paid in since, it keeps
  // 130 - 100 = 30.
  crediting_ = credited;  // before the wallet saves the game
  moneyManager->AddMoney(credited);

  for (int i = 0; i < prefabsToTransfer; ++i) {
    if (MoneyPool* pool = MoneyPool::Instance.Get()) {
      eng::GameObject& token = pool->GetMoney();
      token.transform.SetPosition(OwnerTransform().Position());
      token.transform.SetParent(nullptr);
      StartRoutine(MoveMoneyToPlayer(token));
    }
    if (i < kSoundedTokens) StartRoutine(PlayMoneySoundAfterDelay(kSoundStagger * static_cast<float>(i)));
    // Eight waits make about 0.4 s, while the last token leaves at about 0.35 s and flies for 0.5
    // s, so the collection ends before it lands.
    co_await eng::Seconds{kTokenInterval};
  }

  if (CashRegisterSound) CashRegisterSound->Play();
  // Subtracts rather than zeroes, so coins paid in during the flight remain and the rebuilt stack
  // shows them.
  currentMoneyAmount -= credited;
  crediting_ = 0;
  GenerateMoneyPrefabs();
  CollectionEnded();
}

eng::Routine MoneyPile::MoveMoneyToPlayer(eng::Ref<eng::GameObject> money) {
  const eng::Vec3 startPosition = money->transform.Position();
  const float duration = kFlightDuration;
  const float arcHeight = kArcHeight;
  float elapsedTime = 0.0f;
  while (elapsedTime < duration) {
    if (!money) co_return;
    // With nothing left to fly to, the token still goes back to the pool below.
    if (!targetObject) break;
    const float t = elapsedTime / duration;
    const eng::Vec3 target = targetObject->transform.Position();
    const eng::Vec3 lift = eng::kUp * arcHeight;
    // The target is read anew each frame, so the token follows a moving player. Halfway, the two
    // raised control points weigh 3/8 each, which lifts it 0.75 of the arc height.
    money->transform.SetPosition(eng::CubicBezier(t, startPosition, startPosition + lift, target + lift, target));
    elapsedTime += DeltaTime();
    co_await eng::NextFrame{};
  }
  if (!money) co_return;
  if (MoneyPool* pool = MoneyPool::Instance.Get()) pool->ReturnMoney(*money);
}

eng::Routine MoneyPile::PlayMoneySoundAfterDelay(float delay) {
  co_await eng::Seconds{delay};
  if (MonyCollectSound) MonyCollectSound->Play();
}

void MoneyPile::SaveIfSet() {
  if (saveManager) saveManager->SaveGame();
}

}  // namespace game
