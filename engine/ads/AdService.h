#pragma once
// The advertising service the game talks to: initialisation with the game's identifier,
// full-screen ads loaded and shown by ad unit, and one banner.
//
// Every callback arrives later, from Update, which the app calls once per frame outside
// Scene::Step; none is ever made inside the call that asked for it. A listener that is
// destroyed before its callback is due (a component whose object went away, or a whole
// scene torn down) no longer gets it: listeners carry a lifetime token the service checks.
#include "engine/scene/ComponentRegistry.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

// Why a call failed. The game prints these by name.
enum class AdError { NotInitialized, NotSupported, InvalidArgument, NoFill, NotReady, AlreadyShowing, Internal };
const char* AdErrorName(AdError error);

// How a shown ad ended: watched to the end, skipped, or an outcome the service cannot tell.
enum class AdCompletion { Completed, Skipped, Unknown };
const char* AdCompletionName(AdCompletion state);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
const char* BannerPositionName(BannerPosition position);

// The platform this build runs on, as far as choosing ad identifiers goes.
enum class AppPlatform { Android, IPhone, Other };
AppPlatform RunningPlatform();

// Base of everything that receives ad callbacks. Its token lives exactly as long as the
// object; a copy (a template's copy) gets a token of its own.
class AdListener {
public:
  AdListener() = default;
  AdListener(const AdListener&) : AdListener() {}
  AdListener& operator=(const AdListener&) { return *this; }
  virtual ~AdListener() = default;

  std::weak_ptr<const void> Lifetime() const { return alive_; }

private:
  std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

class AdInitListener : public AdListener {
public:
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdError error, const std::string& message) = 0;
};

class AdLoadListener : public AdListener {
public:
  virtual void OnAdLoaded(const std::string& adUnit) = 0;
  virtual void OnAdLoadFailed(const std::string& adUnit, AdError error, const std::string& message) = 0;
};

class AdShowListener : public AdListener {
public:
  virtual void OnAdShowFailed(const std::string& adUnit, AdError error, const std::string& message) = 0;
  virtual void OnAdShowStarted(const std::string& adUnit) = 0;
  virtual void OnAdClicked(const std::string& adUnit) = 0;
  virtual void OnAdShowComplete(const std::string& adUnit, AdCompletion state) = 0;
};

// Banner callbacks, each optional. With `owner` set they are dropped once it is gone.
struct BannerLoadCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> error;
  const AdListener* owner = nullptr;
};

struct BannerShowCallbacks {
  std::function<void()> shown;
  std::function<void()> hidden;
  std::function<void()> clicked;
  const AdListener* owner = nullptr;
};

class AdService {
public:
  virtual ~AdService() = default;

  // Initialisation has completed.
  virtual bool IsInitialized() const = 0;
  // Ads can run on this platform.
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode, AdInitListener* listener) = 0;

  // A full-screen ad: load it, then show it once. Listeners may be null.
  virtual void Load(const std::string& adUnit, AdLoadListener* listener) = 0;
  virtual void Show(const std::string& adUnit, AdShowListener* listener) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void LoadBanner(const std::string& adUnit, BannerLoadCallbacks callbacks) = 0;
  virtual void ShowBanner(const std::string& adUnit, BannerShowCallbacks callbacks) = 0;
  // Hides the banner and keeps it loaded: showing it again needs no new load.
  virtual void HideBanner() = 0;

  // Advances the service by `dt` seconds and delivers the callbacks that are due. The app
  // calls it once per frame, before Scene::Step.
  virtual void Update(float dt) = 0;

  // Told of every callback the service makes, just before it is made, as one line naming
  // it and its arguments ("OnAdShowComplete Rewarded Completed"). Recordings keep them.
  void SetDeliveryObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

protected:
  void Delivered(const std::string& what) const {
    if (observer_) observer_(what);
  }

private:
  std::function<void(const std::string&)> observer_;
};

// Scene files name banner positions by their enumerator: "BottomCenter".
template <>
struct FieldTraits<BannerPosition> {
  static std::string Read(const Json& j, BannerPosition& out, RefResolver&);
  static void Remap(BannerPosition&, const RefRemap&) {}
};

}  // namespace eng
