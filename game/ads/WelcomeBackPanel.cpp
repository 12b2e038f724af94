/*
 * Offers the amount earned while away, once, at the start. OnStart either hides the panel or fills
 * it and starts a routine that requests an ad. The ad service then answers through the callbacks,
 * which enable the doubling button or pay out. Both ways of collecting end in the same two steps:
 * AwayEarnings collects with a factor of 1 or 2, then the panel closes.
 */
#include "game/ads/WelcomeBackPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/money/MoneyManager.h"
#include "game/service/AwayEarnings.h"

#include <fmt/format.h>

namespace game {

// Whole minutes, rounded down: 5100 seconds are 85 minutes, so 85 / 60 = 1 and 85 % 60 = 25 give
// "1 h 25 min", while 59 seconds give "0 min".
std::string WelcomeBackPanel::AwayTime(int64_t seconds) {
  const int64_t minutes = seconds / 60;
  if (minutes < 60) return fmt::format("{} min", minutes);
  if (minutes % 60 == 0) return fmt::format("{} h", minutes / 60);
  return fmt::format("{} h {} min", minutes / 60, minutes % 60);
}

void WelcomeBackPanel::OnStart() {
  if (!HasRequiredFields()) return;
  const int waiting = earnings->Waiting();
  if (waiting <= 0) {
    panel->SetActive(false);
    return;
  }
  const std::string away = AwayTime(earnings->SecondsCounted());
  eng::Log::Info("Welcome back: the restaurant earned {} coins in {} away.", waiting, away);
  amountText->text = fmt::format("+{}", MoneyManager::FormatMoneyDisplay(waiting));
  if (awayText) awayText->text = fmt::format("Your staff served customers for {}", away);
  doubleButton->interactable = false;
  panel->SetActive(true);
  adLoad_ = StartRoutine(LoadAdOnceServiceIsReady());
}

eng::Routine WelcomeBackPanel::LoadAdOnceServiceIsReady() {
  // The game starts the service at its first frame too; it takes a moment to be ready.
  eng::AdService* ads = GetScene().Ads();
  // Without an ad service the routine ends here; the doubling button stays off and Collect still
  // works.
  if (!ads) co_return;
  while (!ads->IsInitialized()) co_await eng::NextFrame{};
  ads->Load(adUnitId, this);
}

void WelcomeBackPanel::Collect() {
  if (!HasRequiredFields()) return;
  earnings->Collect(1);
  Close();
}

void WelcomeBackPanel::DoubleWithAd() {
  // The action does nothing until an ad has loaded, and adShown_ allows one attempt only, even if
  // that ad fails.
  if (!HasRequiredFields() || !doubleButton->interactable || adShown_) return;
  doubleButton->interactable = false;
  adShown_ = true;
  if (eng::AdService* ads = GetScene().Ads()) ads->Show(adUnitId, this);
}

void WelcomeBackPanel::OnAdLoaded(const std::string& adUnit) {
  // A load that finishes after the amount was collected must not turn the button on again.
  if (adUnit != adUnitId || adShown_ || !HasRequiredFields() || earnings->Waiting() <= 0) return;
  doubleButton->interactable = true;
}

void WelcomeBackPanel::OnAdLoadFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Warning("Welcome back: no ad to double the amount ({}: {} - {}); Collect takes it as it is.", adUnit,
                    eng::AdErrorName(error), message);
}

void WelcomeBackPanel::OnAdShowFailed(const std::string& adUnit, eng::AdError error, const std::string& message) {
  eng::Log::Warning("Welcome back: the ad could not be shown ({}: {} - {}); Collect takes the amount as it is.",
                    adUnit, eng::AdErrorName(error), message);
}

void WelcomeBackPanel::OnAdShowComplete(const std::string& adUnit, eng::AdCompletion state) {
  if (adUnit != adUnitId || !HasRequiredFields()) return;
  if (state != eng::AdCompletion::Completed) {
    eng::Log::Info("Welcome back: the ad was not watched to the end ({}); the amount is not doubled.",
                   eng::AdCompletionName(state));
    return;
  }
  earnings->Collect(kAdMultiplier);
  Close();
}

void WelcomeBackPanel::Close() {
  // Ends a wait for the ad service that is still running, so no ad is requested for a closed
  // panel.
  StopRoutine(adLoad_);
  panel->SetActive(false);
}

}  // namespace game
