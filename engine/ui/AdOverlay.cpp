/*
 * Builds a snapshot of what the test ad service is showing, with a frame for each part. For starts
 * from a blank overlay on each call and keeps nothing between calls, so a caller needs a new one
 * to see the countdown move.
 */
#include "engine/ui/AdOverlay.h"

#include "engine/ads/TestAdService.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

namespace {

Vec2 BannerAnchor(eng::BannerPosition p) {
  switch (p) {
    case eng::BannerPosition::TopLeft: return {0.0f, 0.0f};
    case eng::BannerPosition::TopCenter: return {0.5f, 0.0f};
    case eng::BannerPosition::TopRight: return {1.0f, 0.0f};
    case eng::BannerPosition::BottomLeft: return {0.0f, 1.0f};
    case eng::BannerPosition::BottomCenter: return {0.5f, 1.0f};
    case eng::BannerPosition::BottomRight: return {1.0f, 1.0f};
    case eng::BannerPosition::Center: return {0.5f, 0.5f};
  }
  // A value outside the enumerators falls back to the bottom centre.
  return {0.5f, 1.0f};
}

}  // namespace

AdOverlay AdOverlay::For(const eng::Scene& scene, Vec2 screenSize) {
  AdOverlay o;
  // The cast gives null both for no service and for one of another type; all other members then
  // keep their defaults.
  o.service = dynamic_cast<const eng::TestAdService*>(scene.Ads());
  if (!o.service) return o;
  o.screen = SafeScreenFrame(scene, screenSize);
  const Vec2 room = o.screen.size;
  if (o.service->IsShowing()) {
    o.fullScreen = true;
    o.adUnit = o.service->ShowingAdUnit();
    o.secondsLeft = std::max(0.0f, o.service->Settings().showSeconds - o.service->ShowingSeconds());
    o.closeReady = o.secondsLeft <= 0.0f;
    const Vec2 cardSize(std::min(room.x - 40.0f, 640.0f), std::min(room.y - 120.0f, 440.0f));
    o.card = PlaceFrame(o.screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 10.0f}, cardSize);
    o.skip = PlaceFrame(o.screen, {1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, {150.0f, 60.0f});
    // Placed in the card, not the screen, so it follows the card; its bottom edge sits 24
    // reference pixels above the card's.
    o.close = PlaceFrame(o.card, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -24.0f}, {240.0f, 70.0f});
  }
  if (o.service->IsBannerVisible()) {
    o.banner = true;
    // Using one point as anchor and pivot keeps the strip flush: TopRight puts its top right
    // corner on the screen's.
    const Vec2 anchor = BannerAnchor(o.service->GetBannerPosition());
    o.bannerFrame = PlaceFrame(o.screen, anchor, anchor, {0.0f, 0.0f}, {std::min(room.x, 468.0f), 64.0f});
  }
  return o;
}

}  // namespace eng
