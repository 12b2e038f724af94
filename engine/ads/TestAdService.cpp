/*
 * Simulates an ad service in memory, on a clock that moves only when Update is given time. Each
 * request is logged, checked against the current state and turned into a queued entry with a due
 * time, an optional state change and an optional callback. Update takes out the entries that are
 * due, applies their state changes and calls the receivers that are still alive. Failures can be
 * armed in advance, and an ad on screen can be clicked, closed or skipped by hand. A full-screen
 * ad must be initialised for, then loaded, then shown, with an Update between the steps for each
 * to take effect.
 */
#include "engine/ads/TestAdService.h"

#include "engine/scene/Component.h"

#include <algorithm>

namespace eng {
namespace {

// Service time is a sum of float steps: allow for its rounding when a callback falls due.
constexpr double kTimeSlack = 1e-6;

const std::string kNotInitialized = "the ad service is not initialised";
const std::string kEmptyAdUnit = "the ad unit is empty";

}  // namespace

// A null listener gives an unwatched guard, which counts as alive; banner callbacks without an
// owner are therefore delivered unconditionally. The cast finds out whether the listener is also a
// scene component, whose destruction can be flagged before its memory is released.
TestAdService::Guard TestAdService::Guard::Of(const AdListener* listener) {
  Guard g;
  if (listener) {
    g.life = listener->Lifetime();
    g.component = dynamic_cast<const Component*>(listener);
    g.watched = true;
  }
  return g;
}

bool TestAdService::Guard::Alive() const {
  if (!watched) return true;
  // The token must be tested first: once it has expired, the component pointer dangles and may not
  // be read.
  if (life.expired()) return false;
  return !(component && component->IsDestroyed());
}

TestAdService::TestAdService(TestAdSettings settings) : settings_(settings) {}

// A negative delay counts as zero. The sequence number keeps entries with the same due time in the
// order they were queued.
void TestAdService::Queue(float delay, std::function<void()> effect, std::function<void()> callback, Guard guard,
                          std::string what) {
  pending_.push_back(Pending{clock_ + std::max(0.0f, delay), nextSequence_++, std::move(effect), std::move(callback),
                             std::move(guard), std::move(what)});
}

// The checks that loading and showing share; nullopt means the request may go on. Initialisation
// is tested first, so an empty ad unit before it reports NotInitialized.
TestAdService::Failure TestAdService::Refusal(const std::string& adUnit) const {
  if (!initialized_) return std::make_pair(AdError::NotInitialized, kNotInitialized);
  if (adUnit.empty()) return std::make_pair(AdError::InvalidArgument, kEmptyAdUnit);
  return std::nullopt;
}

void TestAdService::Initialize(const std::string& gameId, bool testMode, AdInitListener* listener) {
  calls_.push_back("Initialize " + gameId);
  Failure failure;
  // An armed failure wins over the real checks. Swapping it with the empty local also disarms it,
  // so the next attempt is judged normally.
  if (failInit_) {
    failure.swap(failInit_);
  } else if (!settings_.supported) {
    failure = std::make_pair(AdError::NotSupported, std::string("ads are not supported on this platform"));
  } else if (gameId.empty()) {
    failure = std::make_pair(AdError::InvalidArgument, std::string("the game id is empty"));
  }
  const Guard guard = Guard::Of(listener);
  if (failure) {
    Queue(settings_.initSeconds, {},
          listener ? std::function<void()>([listener, f = *failure] { listener->OnInitializationFailed(f.first, f.second); })
                   : std::function<void()>(),
          guard, std::string("OnInitializationFailed ") + AdErrorName(failure->first) + " " + failure->second);
    return;
  }
  // The service becomes initialised when this entry falls due, not now: a Load made before that
  // Update is still refused.
  Queue(
      settings_.initSeconds,
      [this, gameId, testMode] {
        initialized_ = true;
        gameId_ = gameId;
        testMode_ = testMode;
      },
      listener ? std::function<void()>([listener] { listener->OnInitializationComplete(); }) : std::function<void()>(),
      guard, "OnInitializationComplete");
}

void TestAdService::Load(const std::string& adUnit, AdLoadListener* listener) {
  calls_.push_back("Load " + adUnit);
  const Guard guard = Guard::Of(listener);
  auto failed = [&](float delay, const std::pair<AdError, std::string>& f) {
    Queue(delay, {},
          listener ? std::function<void()>([listener, adUnit, f] { listener->OnAdLoadFailed(adUnit, f.first, f.second); })
                   : std::function<void()>(),
          guard, "OnAdLoadFailed " + adUnit + " " + AdErrorName(f.first) + " " + f.second);
  };
  // A refusal is due at once and leaves an armed load failure in place for the next request that
  // passes the checks.
  if (const Failure refused = Refusal(adUnit)) return failed(0.0f, *refused);
  if (failLoad_) {
    const auto f = *failLoad_;
    failLoad_.reset();
    return failed(settings_.loadSeconds, f);
  }
  Queue(
      settings_.loadSeconds, [this, adUnit] { loaded_.insert(adUnit); },
      listener ? std::function<void()>([listener, adUnit] { listener->OnAdLoaded(adUnit); }) : std::function<void()>(),
      guard, "OnAdLoaded " + adUnit);
}

void TestAdService::Show(const std::string& adUnit, AdShowListener* listener) {
  calls_.push_back("Show " + adUnit);
  const Guard guard = Guard::Of(listener);
  Failure failure;
  // The order decides which error is reported. An armed failure comes last, so it is spent only on
  // a show that would otherwise have succeeded.
  if (showing_) {
    failure = std::make_pair(AdError::AlreadyShowing, std::string("another ad is on screen"));
  } else if (Failure refused = Refusal(adUnit)) {
    failure = std::move(refused);
  } else if (!IsLoaded(adUnit)) {
    failure = std::make_pair(AdError::NotReady, "no ad is loaded for ad unit '" + adUnit + "'");
  } else if (failShow_) {
    failure.swap(failShow_);
  }
  // Returning before the erase below keeps a loaded ad loaded after a failed show, so it can be
  // tried again.
  if (failure) {
    Queue(0.0f, {},
          listener ? std::function<void()>([listener, adUnit, f = *failure] { listener->OnAdShowFailed(adUnit, f.first, f.second); })
                   : std::function<void()>(),
          guard, "OnAdShowFailed " + adUnit + " " + AdErrorName(failure->first) + " " + failure->second);
    return;
  }
  loaded_.erase(adUnit);  // a loaded ad is shown once
  // Set immediately rather than on delivery, so a second Show before the next Update already gets
  // AlreadyShowing.
  showing_ = Showing{adUnit, clock_, listener, guard};
  Queue(0.0f, {},
        listener ? std::function<void()>([listener, adUnit] { listener->OnAdShowStarted(adUnit); }) : std::function<void()>(),
        guard, "OnAdShowStarted " + adUnit);
}

// Ends the ad on screen, or does nothing without one. The copy is taken before the reset because
// the queued callback needs the listener and ad unit later. With the slot free, the completion
// callback may itself show another loaded ad. Closing right after Show still delivers the start
// first, since it was queued earlier.
void TestAdService::Finish(AdCompletion state) {
  if (!showing_) return;
  const Showing s = *showing_;
  showing_.reset();
  Queue(0.0f, {},
        s.listener ? std::function<void()>([s, state] { s.listener->OnAdShowComplete(s.adUnit, state); })
                   : std::function<void()>(),
        s.guard, "OnAdShowComplete " + s.adUnit + " " + AdCompletionName(state));
}

void TestAdService::Close() { Finish(AdCompletion::Completed); }

void TestAdService::Skip() { Finish(AdCompletion::Skipped); }

void TestAdService::ClickAd() {
  if (!showing_ || !showing_->listener) return;
  Queue(0.0f, {}, [listener = showing_->listener, adUnit = showing_->adUnit] { listener->OnAdClicked(adUnit); },
        showing_->guard, "OnAdClicked " + showing_->adUnit);
}

float TestAdService::ShowingSeconds() const {
  return showing_ ? static_cast<float>(clock_ - showing_->startedAt) : 0.0f;
}

void TestAdService::SetBannerPosition(BannerPosition position) {
  calls_.push_back(std::string("SetBannerPosition ") + BannerPositionName(position));
  bannerPosition_ = position;
}

void TestAdService::LoadBanner(const std::string& adUnit, BannerLoadCallbacks callbacks) {
  calls_.push_back("LoadBanner " + adUnit);
  const Guard guard = Guard::Of(callbacks.owner);
  auto failed = [&](float delay, std::string message) {
    Queue(delay, {},
          callbacks.error ? std::function<void()>([error = callbacks.error, message] { error(message); })
                          : std::function<void()>(),
          guard, "BannerLoadError " + message);
  };
  if (const Failure refused = Refusal(adUnit)) return failed(0.0f, refused->second);
  if (failBannerLoad_) {
    std::string message = std::move(*failBannerLoad_);
    failBannerLoad_.reset();
    return failed(settings_.loadSeconds, std::move(message));
  }
  // The flag is set even if the owner is gone by then, because Update applies effects without
  // asking the guard.
  Queue(settings_.loadSeconds, [this] { bannerLoaded_ = true; }, callbacks.loaded, guard, "BannerLoaded");
}

void TestAdService::ShowBanner(const std::string& adUnit, BannerShowCallbacks callbacks) {
  calls_.push_back("ShowBanner " + adUnit);
  if (!bannerLoaded_) return;  // nothing to show until a banner has loaded
  bannerVisible_ = true;
  // Kept beyond this call: hiding and clicking the banner later use the same callbacks and guard.
  bannerShow_ = std::move(callbacks);
  bannerGuard_ = Guard::Of(bannerShow_.owner);
  Queue(0.0f, {}, bannerShow_.shown, bannerGuard_, "BannerShown");
}

void TestAdService::HideBanner() {
  calls_.push_back("HideBanner");
  if (!bannerVisible_) return;
  // Only visibility changes; bannerLoaded_ stays set, so ShowBanner works again without a new
  // load.
  bannerVisible_ = false;
  Queue(0.0f, {}, bannerShow_.hidden, bannerGuard_, "BannerHidden");
}

void TestAdService::ClickBanner() {
  if (!bannerVisible_) return;
  Queue(0.0f, {}, bannerShow_.clicked, bannerGuard_, "BannerClicked");
}

// Each kind of request has one slot for an armed failure; arming it again before use replaces the
// earlier one.
void TestAdService::FailNextInitialization(AdError error, std::string message) {
  failInit_ = std::make_pair(error, std::move(message));
}

void TestAdService::FailNextLoad(AdError error, std::string message) { failLoad_ = std::make_pair(error, std::move(message)); }

void TestAdService::FailNextShow(AdError error, std::string message) { failShow_ = std::make_pair(error, std::move(message)); }

void TestAdService::FailNextBannerLoad(std::string message) { failBannerLoad_ = std::move(message); }

// Compares whole log entries, arguments included: "Load Rewarded" is counted, while "Load" alone
// does not match it. Refused requests count too, as they are logged before any check.
int TestAdService::CountCalls(std::string_view call) const {
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void TestAdService::Update(float dt) {
  if (dt > 0.0f) clock_ += dt;
  // Runs before the cutoff is taken, so the completion of an ad that has run its time is delivered
  // in this same pass.
  if (showing_ && settings_.endsByItself && clock_ - showing_->startedAt + kTimeSlack >= settings_.showSeconds)
    Finish(AdCompletion::Completed);

  // Callbacks queued from inside this pass wait for the next Update.
  const uint64_t cutoff = nextSequence_;
  std::vector<Pending> due, later;
  for (auto& p : pending_) (p.due <= clock_ + kTimeSlack && p.sequence < cutoff ? due : later).push_back(std::move(p));
  // Replaced before any callback runs, so a callback can queue new entries without disturbing the
  // list being walked.
  pending_ = std::move(later);
  // One long step can make several entries due together. A load due at 1.5 then comes after a
  // refusal due at 1.0, even if the load was queued first.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (auto& p : due) {
    // The state change precedes the callback, so a listener told that its ad has loaded can show
    // it straight away.
    if (p.effect) p.effect();
    // Checked at the moment of delivery: an earlier callback may have destroyed this receiver.
    if (p.callback && p.guard.Alive()) {
      Delivered(p.what);
      p.callback();
    }
  }
}

}  // namespace eng
