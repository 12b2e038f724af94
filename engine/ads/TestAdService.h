#pragma once
// The advertising service this build ships with: offline and deterministic, it serves
// test ads only and sends nothing anywhere. Every ad unit fills. Time is what Update is
// given, so the same calls and steps give the same callbacks on every run.
//
// Headless, a shown ad ends by itself after `showSeconds`, watched to the end. In a window
// the app draws the ad while IsShowing() and its Close (watched to the end) and Skip
// buttons call Close() and Skip(); set `endsByItself` to false there.
#include "engine/ads/AdService.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Component;

struct TestAdSettings {
  float initSeconds = 0.5f;   // from Initialize to its callback
  float loadSeconds = 1.0f;   // from a load (full-screen or banner) to its callback
  float showSeconds = 5.0f;   // length of a test ad
  bool endsByItself = true;   // false: a shown ad waits for Close or Skip
  bool supported = true;      // what IsSupported answers
};

class TestAdService : public AdService {
public:
  explicit TestAdService(TestAdSettings settings = {});

  bool IsInitialized() const override { return initialized_; }
  bool IsSupported() const override { return settings_.supported; }
  void Initialize(const std::string& gameId, bool testMode, AdInitListener* listener) override;
  void Load(const std::string& adUnit, AdLoadListener* listener) override;
  void Show(const std::string& adUnit, AdShowListener* listener) override;
  void SetBannerPosition(BannerPosition position) override;
  void LoadBanner(const std::string& adUnit, BannerLoadCallbacks callbacks) override;
  void ShowBanner(const std::string& adUnit, BannerShowCallbacks callbacks) override;
  void HideBanner() override;
  void Update(float dt) override;

  // The viewer's buttons while an ad is on screen; their callbacks come with the next Update.
  void Close();    // watched to the end
  void Skip();
  void ClickAd();
  void ClickBanner();

  // The next call of that kind fails with this error (its callback still comes later).
  void FailNextInitialization(AdError error, std::string message);
  void FailNextLoad(AdError error, std::string message);
  void FailNextShow(AdError error, std::string message);
  void FailNextBannerLoad(std::string message);

  // What is on screen, for a window to draw.
  bool IsShowing() const { return showing_.has_value(); }
  std::string ShowingAdUnit() const { return showing_ ? showing_->adUnit : std::string(); }
  float ShowingSeconds() const;
  bool IsLoaded(const std::string& adUnit) const { return loaded_.count(adUnit) != 0; }
  bool IsBannerLoaded() const { return bannerLoaded_; }
  bool IsBannerVisible() const { return bannerVisible_; }
  BannerPosition GetBannerPosition() const { return bannerPosition_; }
  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }
  const TestAdSettings& Settings() const { return settings_; }

  // Every call made to the service, in order: "Initialize <game id>", "Load <ad unit>",
  // "Show <ad unit>", "SetBannerPosition <name>", "LoadBanner <ad unit>",
  // "ShowBanner <ad unit>", "HideBanner".
  const std::vector<std::string>& Calls() const { return calls_; }
  int CountCalls(std::string_view call) const;
  // Callbacks waiting for a later Update.
  size_t PendingCount() const { return pending_.size(); }

private:
  // Whether the receiver of a callback still exists.
  struct Guard {
    std::weak_ptr<const void> life;
    const Component* component = nullptr;
    bool watched = false;
    static Guard Of(const AdListener* listener);
    bool Alive() const;
  };
  struct Pending {
    double due = 0.0;
    uint64_t sequence = 0;
    std::function<void()> effect;    // the service's own state change, always made
    std::function<void()> callback;  // made while the guard's receiver exists
    Guard guard;
    std::string what;  // the callback as the delivery observer is told of it
  };
  struct Showing {
    std::string adUnit;
    double startedAt = 0.0;
    AdShowListener* listener = nullptr;
    Guard guard;
  };
  using Failure = std::optional<std::pair<AdError, std::string>>;

  void Queue(float delay, std::function<void()> effect, std::function<void()> callback, Guard guard, std::string what);
  void Finish(AdCompletion state);
  // The error a full-screen call meets before anything else, if any.
  Failure Refusal(const std::string& adUnit) const;

  TestAdSettings settings_;
  double clock_ = 0.0;
  uint64_t nextSequence_ = 1;
  std::vector<Pending> pending_;
  std::vector<std::string> calls_;

  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = true;
  std::set<std::string> loaded_;
  std::optional<Showing> showing_;

  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  bool bannerLoaded_ = false;
  bool bannerVisible_ = false;
  BannerShowCallbacks bannerShow_;  // of the latest show; its owner is read only at that call
  Guard bannerGuard_;

  Failure failInit_, failLoad_, failShow_;
  std::optional<std::string> failBannerLoad_;
};

}  // namespace eng
